#include "bot/menu_seam.hpp"

#include "core/game.hpp"
#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "scenes/play_scene.hpp"

namespace dl::bot {

std::optional<std::string> PlayAction(Engine& engine) {
    // The menu's play button, once the menu shows it and it can be pressed.
    if (Game::gameState != GameState::Start) return std::nullopt;
    const Button* play = FindButton(engine, scenes::kPlayButton);
    if (!play || !play->isActiveAndEnabled() || !play->interactable) return std::nullopt;
    std::string action = "press ";
    action.append(scenes::kPlayButton);
    return action;
}

}  // namespace dl::bot
