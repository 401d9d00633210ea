#include "bot/menu_seam.hpp"

#include "core/game.hpp"
#include "core/game_manager.hpp"

namespace dl::bot {

std::optional<std::string> PlayAction(Engine&) {
    // The run starts straight through the run controller, as the script's `start` does, until the
    // menu's play button exists; then this becomes a press of that button.
    const GameManager* gm = GameManager::instance;
    if (!gm || !gm->isActiveAndEnabled() || Game::gameState != GameState::Start)
        return std::nullopt;
    return "start";
}

}  // namespace dl::bot
