#include "runner/game_play_gui.hpp"

#include "core/balances.hpp"
#include "platform/engine.hpp"
#include "platform/launch.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { GamePlayGUI::instance = nullptr; }};
}  // namespace

void GamePlayGUI::Awake() { instance = this; }

void GamePlayGUI::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GamePlayGUI::OnCoinCollected() {
    coinsCollected += 1;
    if (coinsCollected == kHoverboardBonusAt) {
        // Added where the menu's count in memory starts a fresh install; the menu follows.
        (void)Balances::Of(engine()).Add(Balance::HoverBoards, 1, keys::kMenuHoverBoards);
    }
    coinsChanged_.Emit(coinsCollected);
}

}  // namespace dl
