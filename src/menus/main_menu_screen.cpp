/*
 * Loads the play scene on a press, called directly or by operation name; unknown names return
 * false.
 */
#include "menus/main_menu_screen.hpp"

#include "menus/splash_manager.hpp"
#include "platform/engine.hpp"

namespace dl {

void MainMenuScreen::PlayButtonClicked() { engine().LoadScene(SplashManager::kPlayScene); }

bool MainMenuScreen::CallOperation(std::string_view name) {
    if (name != "PlayButtonClicked") return false;
    PlayButtonClicked();
    return true;
}

}  // namespace dl
