/*
 * Keeps the current game-over board reachable through a static pointer and turns its two buttons
 * into a new attempt or a return to the menu.
 */
#include "hud/game_over_popup_script.hpp"

#include "core/daily_run.hpp"
#include "platform/engine.hpp"
#include "platform/launch.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { GameOverPopupScript::instance = nullptr; }};
}  // namespace

void GameOverPopupScript::Awake() { instance = this; }

void GameOverPopupScript::Start() { transform().SetPosition({-50.0f, 0.0f, 0.0f}); }

void GameOverPopupScript::OnDestroy() {
    // If a newer board has already taken the pointer in Awake, destroying the older one must not
    // clear it.
    if (instance == this) instance = nullptr;
}

void GameOverPopupScript::RestartButtonClicked() {
    // Another attempt at the day's track, or a new normal run.
    if (DailyRun::active())
        DailyRun::Begin(engine(), DailyRun::date());
    else
        engine().ReloadScene();
}

void GameOverPopupScript::MainMenuButtonClicked() {
    DailyRun::Leave();
    engine().LoadScene("Main Menu");
}

}  // namespace dl
