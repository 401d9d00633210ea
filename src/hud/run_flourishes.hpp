#pragma once
// The run's feedback: what the player sees when something happens, on top of what the rules do.
// A coin sparkles out of the coin counter, which pops; a power-up's start shows a banner with its
// name and what it does, and its timer bar blinks through its last 1.5 s; a crash flashes the
// screen and throws up dust; a revive bursts. Only Flourishes entries are made (drawing reads
// them), so nothing of the run changes. Reduced motion leaves out the moving ones.
#include <string_view>

#include "platform/component.hpp"
#include "platform/flourish.hpp"
#include "platform/signal.hpp"
#include "powerups/player_power_manager.hpp"

namespace dl {

class GameManager;
class GamePlayGUI;
class UIController;

class RunFlourishes : public Component {
  public:
    // How long before its end a power-up's bar starts to blink.
    static constexpr float kBlinkSeconds = 1.5f;
    static constexpr float kBannerSeconds = 1.8f;
    // Coins less than this far apart (game time) are a streak; the chime rises this many steps.
    static constexpr double kStreakGap = 0.5;
    static constexpr int kStreakSteps = 6;
    // The coin chime's playback rate `streak` coins into a streak.
    [[nodiscard]] static float ChimePitch(int streak) noexcept;

    struct Words {
        std::string_view title;
        std::string_view line;
    };
    // A power-up's banner.
    [[nodiscard]] static Words BannerOf(Power power) noexcept;

    // The scene builder connects the run's announcers; any may be missing.
    void Connect(UIController& ui, GamePlayGUI* coins, PlayerPowerManager* powers,
                 GameManager* game);

    void OnCoins(int coins);
    void OnPowerStarted(Power power, float duration);
    void OnPowerEnded(Power power);
    void OnCrash();
    void OnRevive();

  private:
    Flourishes& List();
    GameObject* BarOf(Power power) const;

    UIController* ui_ = nullptr;
    Flourishes* list_ = nullptr;
    int lastCoins_ = 0;
    int streak_ = 0;
    double lastCoinAt_ = -1e9;
    ScopedConnection coins_, started_, ended_, crashed_, revived_;
};

}  // namespace dl
