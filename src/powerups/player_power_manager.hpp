#pragma once
// The power-up effects: switches the power-ups on and off, keeps their flags and the pickup gate,
// and announces each start and end; the runner and the HUD apply what a power-up changes on them.
// Ends are named delayed calls, so a repeated start cancels the pending end and the power-up
// lasts its full time again from then.
#include <string_view>
#include <vector>

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/signal.hpp"
#include "platform/task.hpp"
#include "powerups/power_kinds.hpp"

namespace dl {

class PlayerPowerManager : public Component {
  public:
    static inline PlayerPowerManager* instance = nullptr;
    static constexpr float kJetpackDivisor = 2.5f;
    static constexpr float kHoverboardEndDelay = 0.1f;
    static constexpr float kRunAnimationAfterEnd = 0.5f;

    bool isMagnetEnabled = false;
    bool isJetpackEnabled = false;  // a flight: the jetpack or the jump power-up
    bool isHoverboatEnabled = false;
    bool isMultiplierEnabled = false;
    bool isInversoEnabled = false;
    bool isBoosterEnabled = false;
    bool isJetPackJustTurnedOff = false;
    bool isPowerUpEnable = false;  // a power-up using the HUD's shared timer bar is on

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void EnableMagnet();
    void EnableJetPack();
    void EnableMultiplier();
    void EnableInverso();
    void EnableJump();
    // A timed sequence; the caller runs it on one of its own components.
    Task EnableHoverBoat();
    void OnGemsCollected();

    void DisableMagnet();
    void DisableJetPack();
    void DisableMultiplier();
    void DisableInverso();
    void DisableJump();
    void DisableHoverBoat();
    void resetRunAnim();
    // A power-up that is its row and nothing more (the game's own have the named operations
    // above): it closes the pickup gate and is announced with its row's duration, so the HUD runs
    // its bar and listeners apply it; then it ends, is announced again and opens the gate. A new
    // start restarts its time. Its end is the delayed call named after the row.
    void StartTimed(Power power);
    // The HUD's hoverboard bar has run out.
    void HoverBoardTimeUp() { isHoverboatEnabled = false; }

    // How long the power-up lasts if started now, as its row's duration source says (0 for one
    // that ends by itself).
    [[nodiscard]] static float DurationOf(Power power);

    // The power-ups on now, by name ("Magnet", "JetPack", "HoverBoard", "Multiplier", "Inverso",
    // "Jump"), in the table's order, for the trace.
    [[nodiscard]] std::vector<std::string_view> ActivePowerNames() const;

    // The coin placement lays the jetpack line and the jump coins on these.
    [[nodiscard]] Sink<> jetpackStarted() { return jetpackStarted_.sink(); }
    [[nodiscard]] Sink<> jumpStarted() { return jumpStarted_.sink(); }
    // A power-up starts, with the time its timer bar shows (0 for those whose bar drains by
    // itself: the jump and the hoverboard), and ends. Heard by the runner and the HUD.
    [[nodiscard]] Sink<Power, float> powerStarted() { return powerStarted_.sink(); }
    [[nodiscard]] Sink<Power> powerEnded() { return powerEnded_.sink(); }
    // resetRunAnim asks the runner's animation for "Run".
    [[nodiscard]] Sink<> runAnimationRequested() { return runAnimationRequested_.sink(); }

  private:
    // Every start cancels its own pending end and schedules a fresh one.
    void ScheduleEnd(const char* name, float after, void (PlayerPowerManager::*end)());
    static void SetPowerOnScreen(bool on);
    void Announce(Power power, bool on, float duration = 0.0f);

    Signal<> jetpackStarted_;
    Signal<> jumpStarted_;
    Signal<Power, float> powerStarted_;
    Signal<Power> powerEnded_;
    Signal<> runAnimationRequested_;
};

}  // namespace dl
