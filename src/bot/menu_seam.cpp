#include "bot/menu_seam.hpp"

#include <array>

#include "core/game.hpp"
#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "scenes/play_scene.hpp"

namespace dl::bot {

namespace {

bool CanPress(Engine& engine, const char* name) {
    const Button* b = FindButton(engine, name);
    return b && b->isActiveAndEnabled() && b->interactable;
}

std::string Press(const char* name) {
    std::string action = "press ";
    action.append(name);
    return action;
}

}  // namespace

std::optional<std::string> DismissAction(Engine& engine) {
    // In the order a player meets them: no to personalised adverts, take the day's gift and close
    // its panel, not now to rating the game.
    static constexpr std::array kAnswers{"ConsentNo", "ClaimButton", "DailyRewardCloseButton",
                                         "NotNowButton"};
    for (const char* name : kAnswers) {
        if (CanPress(engine, name)) return Press(name);
    }
    return std::nullopt;
}

std::optional<std::string> PlayAction(Engine& engine) {
    if (Game::gameState != GameState::Start || !CanPress(engine, scenes::kPlayButton))
        return std::nullopt;
    return Press(scenes::kPlayButton);
}

}  // namespace dl::bot
