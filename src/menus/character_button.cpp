#include "menus/character_button.hpp"

#include "menus/character_manager.hpp"
#include "menus/main_menu_controller.hpp"
#include "platform/engine.hpp"

namespace dl {

void CharacterButton::Start() {
    // The selection may still be hidden when its buttons start.
    if (GameObject* o = engine().FindIncludingInactive("MainMenuController"))
        mmController = o->GetComponent<MainMenuController>();
    if (GameObject* o = engine().FindIncludingInactive("CharacterManager"))
        charManager = o->GetComponent<CharacterManager>();
}

}  // namespace dl
