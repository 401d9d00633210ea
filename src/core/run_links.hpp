#pragma once
// What the run controller asks of the rest of the game: the run's figures, the runner, the adverts
// and the analytics event. The play scene hands over its own; every answer of this base is the safe
// "nothing there" (score 0, no gems, no adverts), which is what a bare controller gets.
#include <string_view>

namespace dl {

class GameObject;

class RunLinks {
  public:
    virtual ~RunLinks() = default;

    // The run's figures: the HUD's score, the in-run gems and the coins collected.
    [[nodiscard]] virtual int CurrentScore() const { return 0; }
    [[nodiscard]] virtual int InRunGems() const { return 0; }
    virtual void SetInRunGems(int /*gems*/) {}
    [[nodiscard]] virtual int CoinsCollected() const { return 0; }
    [[nodiscard]] virtual int SelectedCharacter() const { return 0; }

    // The runner and its run animation.
    [[nodiscard]] virtual GameObject* Runner() const { return nullptr; }
    virtual void PlayRunAnimation() {}

    // The menu's timed popups: shown, then their entrance; their exit, then hidden.
    virtual void PopupEnable(GameObject* /*popup*/) {}
    virtual void PopupDisable(GameObject* /*popup*/) {}

    // The ads mediation service itself: is a rewarded video ready at the reward placement?
    [[nodiscard]] virtual bool RewardedVideoAvailable() const { return false; }
    // The ads manager, when one exists. Placements by name: "pause", "failure", ...
    [[nodiscard]] virtual bool AdsManagerExists() const { return false; }
    virtual void CallRewardedAd() {}
    virtual void ShowBanner(std::string_view /*placement*/) {}
    virtual void CallInterstitialAd(std::string_view /*placement*/) {}
    virtual void HideBanner() {}

    // One "LevelProgression" event: parameter ("Started", "Failed", "Restart") and value.
    virtual void LevelProgression(std::string_view /*param*/, std::string_view /*value*/) {}
};

}  // namespace dl
