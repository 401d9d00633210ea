/*
 * Counts the run's coins one by one and sends each new total to the listeners of coinsChanged.
 */
#include "runner/game_play_gui.hpp"

#include "menus/main_menu_controller.hpp"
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
    // Testing for equality pays the bonus at coin 2000 and not again at 2001.
    if (coinsCollected == kHoverboardBonusAt) {
        if (MainMenuController* menu = MainMenuController::instance) menu->AddHoverBoards(1);
    }
    coinsChanged_.Emit(coinsCollected);
}

}  // namespace dl
