#pragma once
// The play scene's menus: the loading screen, the main menu with its panels, the character
// selection, the menu camera and the menu models. The play scene hands over what the menu reaches
// on the run's side; the menus never see the run's components by their types.
#include <functional>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/engine.hpp"
#include "platform/task.hpp"
#include "platform/ui.hpp"
#include "scenes/menu_data.hpp"

namespace dl {
class MainMenuController;
class CharacterManager;
}  // namespace dl

namespace dl::scenes {

struct MenuInputs {
    std::vector<ObjectRef> runModels;  // the eight run models under the runner
    GameObject* runCamera = nullptr;
    Component* cameraFollow = nullptr;
    Component* swipeInput = nullptr;
    glm::vec3 cameraPosition{0.0f};
    Text* countDown = nullptr;
    std::function<Task()> countDownOnStart;
};

struct MenuObjects {
    MainMenuController* menu = nullptr;
    CharacterManager* characters = nullptr;
};

// Builds the menus; throws std::logic_error naming a reference the builder left unset.
MenuObjects BuildMenus(Engine& engine, const data::MenuData& data, const MenuInputs& inputs);

// Every button of the scene plays the tap sound when pressed.
void BindButtonSounds(Engine& engine, AudioSource* tapSound);

}  // namespace dl::scenes
