#pragma once
// The play scene's answers to the run controller: the run's figures from the HUD, the gem
// generator and the coin counter (all three handed over as the scene is built), the runner, the
// adverts and the analytics event. A part that is gone reads as "nothing there".
#include "core/run_links.hpp"
#include "platform/game_object.hpp"

namespace dl {
class Engine;
class GamePlayGUI;
class GemGenerator;
class UIController;
}  // namespace dl

namespace dl::scenes {

class PlayLinks : public RunLinks {
  public:
    PlayLinks(Engine& engine, UIController& hud, GamePlayGUI& coins, GemGenerator& gems);

    [[nodiscard]] int CurrentScore() const override;
    [[nodiscard]] int InRunGems() const override;
    void SetInRunGems(int gems) override;
    [[nodiscard]] int CoinsCollected() const override;
    [[nodiscard]] int SelectedCharacter() const override;
    [[nodiscard]] GameObject* Runner() const override;
    void PlayRunAnimation() override;
    void PopupEnable(GameObject* popup) override;
    void PopupDisable(GameObject* popup) override;
    [[nodiscard]] bool RewardedVideoAvailable() const override;
    [[nodiscard]] bool AdsManagerExists() const override;
    void CallRewardedAd() override;
    void ShowBanner(std::string_view placement) override;
    void CallInterstitialAd(std::string_view placement) override;
    void HideBanner() override;
    void LevelProgression(std::string_view param, std::string_view value) override;

  private:
    Engine& engine_;
    ObjectRef hudObject_;  // guards hud_
    UIController* hud_;
    ObjectRef coinsObject_;  // guards coins_
    GamePlayGUI* coins_;
    ObjectRef gemsObject_;  // guards gems_
    GemGenerator* gems_;
};

}  // namespace dl::scenes
