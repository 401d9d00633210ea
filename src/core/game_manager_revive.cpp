// The run controller's revive offer and final game over.
#include <algorithm>
#include <string>

#include "core/game_manager.hpp"
#include "platform/panel_tweens.hpp"
#include "platform/ui.hpp"

namespace dl {

namespace {
constexpr const char* kLevel = "Level1";  // every run is level 1
}

GameObject* GameManager::Ui(std::string_view name) const {
    GameObject* root = uiController.get();
    return root ? root->FindDescendant(name) : nullptr;
}

void GameManager::ShowUi(std::string_view name, bool on) const {
    if (GameObject* o = Ui(name)) o->SetActive(on);
}

void GameManager::OnCrashedShowOffer() {
    GameObject* panel = Ui("saveMe");
    PanelTweens::Show(panel, true);
    PanelTweens::Enter(panel);
    offerCountdown_ = StartCoroutine(saveMeEvent());
}

bool GameManager::OfferRunning() const { return engine().scheduler().IsRunning(offerCountdown_); }

Task GameManager::saveMeEvent() {
    ShowUi("pauseButton", false);
    co_await WaitForSeconds{kRingHalfPeriod};
    Image* ring = nullptr;
    if (GameObject* o = Ui("fillParent")) ring = o->GetComponent<Image>();
    if (!ring || ring->fillAmount >= 1.0f) {
        GameOver();
        co_return;
    }
    ring->SetFill(ring->fillAmount + kRingStep);
    co_await WaitForSeconds{kRingHalfPeriod};
    offerCountdown_ = StartCoroutine(saveMeEvent());
}

void GameManager::saveMe() {
    Prefs& prefs = engine().prefs();
    if (prefs.GetInt("gemsCount") >= 1) {
        const int gems = (links.inRunGems ? links.inRunGems() : 0) - 1;
        if (links.setInRunGems) links.setInRunGems(gems);
        prefs.SetInt("gemsCount", gems);
        if (GameObject* t = Ui("GemText")) {
            if (auto* text = t->GetComponent<Text>()) text->SetText(gems);
        }
        ShowUi("countDown", true);
        ShowUi("pauseButton", false);
        StartCoroutine(countDownOnSaveMe());
        StartCoroutine(SaveMePopupE());
        StopCoroutine(offerCountdown_);
    } else if (links.rewardedVideoAvailable && links.rewardedVideoAvailable()) {
        // The revive does not wait for the video to be watched to the end.
        if (links.callRewardedAd) links.callRewardedAd();
        StopCoroutine(offerCountdown_);
        SaveMeAfterRewardRevive();
        StartCoroutine(SaveMePopupE());
    } else {
        // The ring keeps filling and ends the run.
        StartCoroutine(GameOverAfterRewardNotAvailable());
    }
}

void GameManager::SaveMeAfterRewardRevive() {
    ShowUi("countDown", true);
    ShowUi("pauseButton", false);
    StartCoroutine(countDownOnSaveMe());
    StartCoroutine(SaveMePopupE());
    StopCoroutine(offerCountdown_);
}

Task GameManager::countDownOnSaveMe() {
    Text* digits = nullptr;
    if (GameObject* o = Ui("countDown")) digits = o->GetComponent<Text>();
    for (int i = 3; i >= 1; --i) {
        if (digits) digits->SetText(i);
        co_await WaitForSeconds{kReviveDigit};
    }
    ShowUi("countDown", false);
    Game::gameState = GameState::Playing;
    if (links.playRunAnimation) links.playRunAnimation();
    ShowUi("pauseButton", true);
    if (GameObject* o = Ui("fillParent")) {
        if (auto* ring = o->GetComponent<Image>()) ring->SetFill(0.0f);
    }
    if (GameObject* group = destroyOnSaveMe.get()) group->SetActive(false);
    GameObject* runner = links.runner ? links.runner() : nullptr;
    if (explodeParticle && runner)
        engine().Instantiate(*explodeParticle, runner->transform().position(),
                             glm::quat(1, 0, 0, 0), runner);
    saveMeDuration = kReviveExtraPowerTime;
}

Task GameManager::SaveMePopupE() {
    GameObject* panel = Ui("saveMe");
    PanelTweens::Exit(panel);
    co_await WaitForSeconds{kPanelHideDelay};
    PanelTweens::Show(panel, false);
}

Task GameManager::GameOverAfterRewardNotAvailable() {
    GameObject* popup = Ui("rewardedNotAvailablePopup");
    const ObjectRef ref = popup ? popup->ref() : ObjectRef{};
    if (links.popupEnable) links.popupEnable(popup);
    co_await WaitForSecondsRealtime{2.0f};
    if (links.popupDisable) links.popupDisable(ref.get());
    co_await WaitForSecondsRealtime{1.0f};
}

void GameManager::GameOver() {
    ShowUi("countDown", false);
    StartCoroutine(SaveMePopupE());
    GameObject* over = Ui("gameOverPanel");
    PanelTweens::Show(over, true);
    PanelTweens::Enter(over);
    if (GameObject* figures = engine().FindIncludingInactive("LevelFailedCharacters")) {
        const int index = links.selectedCharacter ? links.selectedCharacter() : 0;
        const auto& kids = figures->children();
        if (index >= 0 && static_cast<std::size_t>(index) < kids.size())
            kids[static_cast<std::size_t>(index)]->SetActive(true);
    }
    for (const char* name : {"scoreImage", "coinImage", "multiplierImage", "GemImage",
                             "HighScoreImage", "speedMultiplier", "HighScore"})
        ShowUi(name, false);

    Prefs& prefs = engine().prefs();
    auto setText = [this](const char* name, int value) {
        if (GameObject* o = Ui(name)) {
            if (auto* t = o->GetComponent<Text>()) t->SetText(value);
        }
    };
    const int coins = prefs.GetInt("Coins") + (links.coinsCollected ? links.coinsCollected() : 0);
    setText("scoreText", currentScore());
    setText("gem_Text", prefs.GetInt("gemsCount"));
    setText("coin_Text", coins);
    // The run's coins are banked here, once.
    prefs.SetInt("Coins", coins);
    if (links.adsManagerExists && links.adsManagerExists()) {
        if (links.showBanner) links.showBanner("failure");
        if (links.callInterstitialAd) links.callInterstitialAd("failure");
    }
    if (links.levelProgression) links.levelProgression("Failed", kLevel);
}

}  // namespace dl
