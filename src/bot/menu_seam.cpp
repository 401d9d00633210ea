#include "bot/menu_seam.hpp"

#include <array>

#include "core/game.hpp"
#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "scenes/play_scene.hpp"

namespace dl::bot {

namespace {

std::string Press(const char* name) {
    std::string action = "press ";
    action.append(name);
    return action;
}

}  // namespace

void Buttons::Find(const Engine& engine) { engine.FindObjectsOfType<Button>(all_, true); }

bool Buttons::CanPress(std::string_view name) const {
    // As FindButton picks: the first live button of that name, else the first of any.
    for (const Button* b : all_) {
        if (b->gameObject().name() != name && !b->Binds(name)) continue;
        if (b->gameObject().activeInHierarchy()) return b->isActiveAndEnabled() && b->interactable;
    }
    return false;
}

std::optional<std::string> DismissAction(const Buttons& buttons) {
    // In the order a player meets them: no to personalised adverts, take the day's gift and close
    // its panel, not now to rating the game.
    static constexpr std::array kAnswers{"ConsentNo", "ClaimButton", "DailyRewardCloseButton",
                                         "NotNowButton"};
    for (const char* name : kAnswers) {
        if (buttons.CanPress(name)) return Press(name);
    }
    return std::nullopt;
}

std::optional<std::string> PlayAction(const Buttons& buttons) {
    if (Game::gameState != GameState::Start || !buttons.CanPress(scenes::kPlayButton))
        return std::nullopt;
    return Press(scenes::kPlayButton);
}

}  // namespace dl::bot
