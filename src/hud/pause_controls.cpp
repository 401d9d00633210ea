// The in-run screens' buttons and countdowns.
#include <cstdint>
#include <string>

#include "core/daily_run.hpp"
#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "core/sound_fx_manager.hpp"
#include "hud/ui_controller.hpp"
#include "platform/engine.hpp"
#include "platform/panel_tweens.hpp"
#include "powerups/player_power_manager.hpp"

namespace dl {

namespace {
RunLinks& Links() { return GameManager::CurrentLinks(); }
void HideBanner() { Links().HideBanner(); }
void LevelProgression(std::string_view param) { Links().LevelProgression(param, "Level1"); }
}  // namespace

// The four icons that pausing and resuming switch together; both callers switch GemImage
// themselves.
void UIController::ShowRunIcons(bool on) {
    Show(scoreImage, on);
    Show(coinImage, on);
    Show(HighScoreImage, on);
    Show(multiplierImage, on);
}

void UIController::onPauseClicked() {
    // A countdown already running (the pause button is back during it) ends here: the run waits
    // for this pause's Resume.
    ++pauses_;
    // The overtaken countdown returns without touching this flag or the label, so both are put
    // back here.
    resuming_ = false;
    Show(countDown, false);
    if (GameManager::instance) GameManager::instance->GameIsPaused();
    PanelTweens::Show(pausePanel.get(), true);
    PanelTweens::Enter(pausePanel.get());
    // The panel copies the text of the run's own labels, so its figures match what the player last
    // saw.
    if (P_Score && score_Text) P_Score->SetText(score_Text->text());
    if (P_Gems && GemText) P_Gems->SetText(GemText->text());
    if (P_Coins && coinText) P_Coins->SetText(coinText->text());
    Show(pauseButton, false);
    ShowRunIcons(false);
    Show(GemImage, false);
    const PlayerPowerManager* ppm = PlayerPowerManager::instance;
    if (ppm && ppm->isPowerUpEnable) {
        Show(IconAt(_index), false);
        Show(Bar, false);
    }
    // The hoverboard has its own icon and bar and is tested apart, because it can be on beside
    // another power-up.
    if (ppm && ppm->isHoverboatEnabled) {
        Show(powerUpImage2, false);
        Show(HoverBoatBar, false);
    }
    if (Links().AdsManagerExists()) {
        engine().log().Debug("ads yahn");
        Links().ShowBanner("pause");
        Links().CallInterstitialAd("pause");
    }
}

Task UIController::ClosePausePanel() {
    GameObject* panel = pausePanel.get();
    PanelTweens::Exit(panel);
    // Game time: while paused this only completes once the countdown has restored the clock.
    co_await WaitForSeconds{kPausePanelHide};
    PanelTweens::Show(pausePanel.get(), false);
}

// Brings the run's icons back at once but leaves the clock alone: countDownOnResume restores it
// after the last digit, unless another pause comes first.
void UIController::onResumeClicked() {
    StartCoroutine(ClosePausePanel());
    Show(pauseButton, true);
    ShowRunIcons(true);
    Show(countDown, true);
    Show(GemImage, true);
    const PlayerPowerManager* ppm = PlayerPowerManager::instance;
    if (ppm && (ppm->isInversoEnabled || ppm->isMagnetEnabled || ppm->isJetpackEnabled ||
                ppm->isMultiplierEnabled)) {
        Show(IconAt(_index), true);
        Show(Bar, true);
    }
    if (ppm && ppm->isHoverboatEnabled) {
        Show(powerUpImage2, true);
        Show(HoverBoatBar, true);
    }
    StartCoroutine(countDownOnResume());
    HideBanner();
}

// Polls the real-time clock once a frame, so a countdown advances even when game time is slowed or
// stopped. The wait ends on the first frame at or past the end time, and a wait of zero ends at
// once.
Task UIController::WaitForRealSeconds(float waitTime) {
    const double end = engine().time().realtimeSinceStartup() + waitTime;
    while (engine().time().realtimeSinceStartup() < end) co_await NextFrame{};
}

// StartGame is called only after all three digits have had their full real-time wait, and the
// label is hidden after that.
Task UIController::countDownOnStart() {
    for (int i = 3; i >= 1; --i) {
        if (countDown) countDown->SetText(i);
        SoundFxManager::Cue(&SoundFxManager::countdownTickSound);
        co_await WaitForRealSeconds(kCountdownDigit);
    }
    if (GameManager::instance) GameManager::instance->StartGame();
    Show(countDown, false);
}

Task UIController::countDownOnResume() {
    // Remembers which pause this countdown belongs to. If it starts at 2 and the player pauses
    // again, pauses_ becomes 3 and this countdown ends after its current digit, so it cannot
    // restart the clock under the pause panel.
    const std::uint32_t pause = pauses_;
    resuming_ = true;
    for (int i = 3; i >= 1; --i) {
        if (countDown) countDown->SetText(i);
        SoundFxManager::Cue(&SoundFxManager::countdownTickSound);
        co_await WaitForRealSeconds(kCountdownDigit);
        // Leaves without clearing resuming_ or hiding the label, since a newer countdown may be
        // using both by now.
        if (pauses_ != pause) co_return;
    }
    resuming_ = false;
    engine().time().SetTimeScale(1.0f);
    if (GameManager::instance) GameManager::instance->GameIsResumed();
    Show(countDown, false);
}

// Closes the boost store and hands over to the same countdown as a resume from pause. The store is
// hidden only after the wait, which gives the exit movement begun by the caller time to show.
Task UIController::DisablePopup(Component& owner) {
    // Real time: the game clock is all but stopped while the store is open.
    co_await WaitForSecondsRealtime{kBoostStoreClose};
    PanelTweens::Show(ingameBoostStore.get(), false);
    Show(countDown, true);
    Show(pauseButton, true);
    // Started on its own rather than awaited, so this task, whose handle IngameStoreCloseClick
    // tests, ends here while the countdown goes on under the owner.
    owner.StartCoroutine(countDownOnResume());
}

void UIController::onHomeClicked() {
    DailyRun::Leave();
    engine().time().SetTimeScale(1.0f);
    // The game state is static and does not go away with the scene, so it is set by hand before
    // the load.
    Game::gameState = GameState::Start;
    engine().LoadScene(1);
    HideBanner();
    LevelProgression("Restart");
}

// Only undoes the pause: panel, clock and banner. The new run is begun by RestartButtonClicked.
void UIController::onRestartClicked() {
    PanelTweens::Show(pausePanel.get(), false);
    engine().time().SetTimeScale(1.0f);
    HideBanner();
}

// Every way into a new run takes the failure or pause banner down: the ads manager outlives the
// scene, and its banner with it.
void UIController::RestartButtonClicked() {
    engine().log().Debug("Restart");
    HideBanner();
    // A daily run begins again with the date it already holds, so the retry stays on that day's
    // run.
    if (DailyRun::active())
        DailyRun::Begin(engine(), DailyRun::date());
    else
        engine().ReloadScene();
}

void UIController::MainMenuButtonClicked() {
    DailyRun::Leave();
    HideBanner();
    engine().LoadScene("Main Menu");
}

// Either the popup or the menu button may be absent; the banner is taken down in any case.
void UIController::OKBtn() {
    if (GameObject* popup = gemsPopUp.get()) popup->SetActive(false);
    if (mainMenu) mainMenu->interactable = true;
    HideBanner();
}

}  // namespace dl
