// The run controller's revive offer and final game over.
#include <algorithm>
#include <string>

#include "core/balance.hpp"
#include "core/balances.hpp"
#include "core/game_manager.hpp"
#include "core/stored_keys.hpp"
#include "platform/panel_tweens.hpp"
#include "platform/ui.hpp"

namespace dl {

namespace {
constexpr const char* kLevel = "Level1";  // every run is level 1

void Show(Widget* w, bool on) {
    if (w) w->gameObject().SetActive(on);
}
void SetText(Text* t, int value) {
    if (t) t->SetText(value);
}

// The offer's title, ring, cost and button: they go at once when a revive is chosen, so the
// revive countdown stands on the bare panel as it closes; the next offer shows them again.
void ShowOfferContents(GameObject* panel, bool on) {
    if (!panel) return;
    for (GameObject* part : panel->children()) part->SetActive(on);
}
}  // namespace

void GameManager::OnCrashedShowOffer() {
    GameObject* panel = widgets.saveMe.get();
    ShowOfferContents(panel, true);
    // What the revive costs: a gem while there is one, else a video.
    if (Text* cost = widgets.saveMeCost)
        cost->SetText(keys::GemsCount.Read(engine().prefs()) >= 1 ? "Revive for 1 gem"
                                                                  : "Revive by watching a video");
    PanelTweens::Show(panel, true);
    PanelTweens::Enter(panel);
    offer_ = Offer::Open;
    ringStart_ = engine().time().time();
    ringHalfSteps_ = 0;
    offerCountdown_ = StartCoroutine(saveMeEvent());
}

bool GameManager::OfferRunning() const { return engine().scheduler().IsRunning(offerCountdown_); }

// One pass of the ring: wait half a period, test the fill, add kRingStep, wait the other half,
// start the next pass. From an empty ring, 33 passes reach 0.99 and the 34th 1.02, so the 35th
// calls GameOver at half step 69, 3.45 s of game time after the crash.
Task GameManager::saveMeEvent() {
    Show(widgets.pauseButton, false);
    // Each half step is due a fixed time after the crash, so the ring lasts as long at any frame
    // rate instead of rounding every wait up to whole frames.
    co_await WaitUntilGameTime{ringStart_ + kRingHalfPeriod * ++ringHalfSteps_};
    Image* ring = widgets.fillParent;
    if (!ring || ring->fillAmount >= 1.0f) {
        GameOver();
        co_return;
    }
    ring->SetFill(ring->fillAmount + kRingStep);
    co_await WaitUntilGameTime{ringStart_ + kRingHalfPeriod * ++ringHalfSteps_};
    // The handle must follow the newest pass, because OfferRunning and the StopCoroutine calls of
    // the revive act on it alone.
    offerCountdown_ = StartCoroutine(saveMeEvent());
}

bool GameManager::OfferOpen() const { return offer_ == Offer::Open; }

void GameManager::saveMe() {
    // One revive per offer: a second tap, or a tap once the run has ended, does nothing.
    if (offer_ != Offer::Open) return;
    if (const auto gems = Balances::Of(engine()).Spend(Balance::Gems, 1)) {
        links().SetInRunGems(*gems);
        SetText(widgets.GemText, *gems);
        BeginRevive();
    } else if (links().RewardedVideoAvailable()) {
        // The revive does not wait for the video to be watched to the end.
        links().CallRewardedAd();
        StopCoroutine(offerCountdown_);
        SaveMeAfterRewardRevive();
        StartCoroutine(SaveMePopupE());
    } else {
        // The ring keeps filling and ends the run.
        StartCoroutine(GameOverAfterRewardNotAvailable());
    }
}

void GameManager::SaveMeAfterRewardRevive() {
    if (offer_ != Offer::Open) return;
    BeginRevive();
}

void GameManager::BeginRevive() {
    offer_ = Offer::Reviving;
    ShowOfferContents(widgets.saveMe.get(), false);
    Show(widgets.countDown, true);
    Show(widgets.pauseButton, false);
    StartCoroutine(countDownOnSaveMe());
    StartCoroutine(SaveMePopupE());
    StopCoroutine(offerCountdown_);
}

// Shows 3, 2 and 1 for half a second each, so play resumes about 1.5 s after the revive begins.
Task GameManager::countDownOnSaveMe() {
    Text* digits = widgets.countDown;
    for (int i = 3; i >= 1; --i) {
        SetText(digits, i);
        co_await WaitForSeconds{kReviveDigit};
    }
    Show(widgets.countDown, false);
    offer_ = Offer::Closed;
    Game::gameState = GameState::Playing;
    links().PlayRunAnimation();
    Show(widgets.pauseButton, true);
    // An empty ring gives the next crash the full offer time; leftover fill would shorten it.
    if (Image* ring = widgets.fillParent) ring->SetFill(0.0f);
    for (const ObjectRef& part : destroyOnSaveMe) {
        if (GameObject* o = part.get()) o->SetActive(false);
    }
    GameObject* runner = links().Runner();
    if (explodeParticle && runner)
        engine().Instantiate(*explodeParticle, runner->transform().position(),
                             glm::quat(1, 0, 0, 0), runner);
    saveMeDuration = kReviveExtraPowerTime;
}

Task GameManager::SaveMePopupE() {
    GameObject* panel = widgets.saveMe.get();
    PanelTweens::Exit(panel);
    // The panel stays active for 0.25 s so that its exit can play. The reference is asked again
    // afterwards, since a pointer kept across the wait could outlive the object.
    co_await WaitForSeconds{kPanelHideDelay};
    PanelTweens::Show(widgets.saveMe.get(), false);
}

Task GameManager::GameOverAfterRewardNotAvailable() {
    GameObject* popup = widgets.rewardedNotAvailablePopup.get();
    links().PopupEnable(popup);
    // Real time keeps the popup up for two seconds whatever the game's time scale is.
    co_await WaitForSecondsRealtime{2.0f};
    links().PopupDisable(widgets.rewardedNotAvailablePopup.get());
    co_await WaitForSecondsRealtime{1.0f};
}

void GameManager::GameOver() {
    if (offer_ == Offer::Over) return;
    offer_ = Offer::Over;
    Show(widgets.countDown, false);
    StartCoroutine(SaveMePopupE());
    GameObject* over = widgets.gameOverPanel.get();
    PanelTweens::Show(over, true);
    PanelTweens::Enter(over);
    if (GameObject* figures = widgets.LevelFailedCharacters.get()) {
        const int index = links().SelectedCharacter();
        const auto& kids = figures->children();
        if (index >= 0 && static_cast<std::size_t>(index) < kids.size())
            kids[static_cast<std::size_t>(index)]->SetActive(true);
    }
    for (Widget* w : std::initializer_list<Widget*>{
             widgets.scoreImage, widgets.coinImage, widgets.multiplierImage, widgets.GemImage,
             widgets.HighScoreImage, widgets.speedMultiplier, widgets.HighScore})
        Show(w, false);

    Prefs& prefs = engine().prefs();
    // The run's coins are banked here, once, onto the balance as stored now.
    const int coins = Balances::Of(engine()).Add(Balance::Coins, links().CoinsCollected());
    SetText(widgets.scoreText, links().CurrentScore());
    SetText(widgets.gem_Text, keys::GemsCount.Read(prefs));
    SetText(widgets.coin_Text, coins);
    if (links().AdsManagerExists()) {
        links().ShowBanner("failure");
        links().CallInterstitialAd("failure");
    }
    links().LevelProgression("Failed", kLevel);
}

}  // namespace dl
