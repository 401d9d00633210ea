#pragma once
// The power-up effects: switches the power-ups on and off and applies what each changes on the
// runner, the HUD and the rest of the run. Ends are named delayed calls, so a repeated start
// cancels the pending end and the power-up lasts its full time again from then.
#include <string_view>
#include <vector>

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/signal.hpp"
#include "platform/task.hpp"

namespace dl {

class UIController;

class PlayerPowerManager : public Component {
  public:
    static inline PlayerPowerManager* instance = nullptr;
    static constexpr float kJetpackDivisor = 2.5f;
    static constexpr float kHoverboardEndDelay = 0.1f;
    static constexpr float kRunAnimationAfterEnd = 0.5f;

    UIController* uiController = nullptr;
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

    // The power-ups on now, by name ("Magnet", "JetPack", "HoverBoard", "Multiplier", "Inverso",
    // "Jump"), for the trace.
    [[nodiscard]] std::vector<std::string_view> ActivePowerNames() const;

    // The coin placement lays the jetpack line and the jump coins on these.
    [[nodiscard]] Sink<> jetpackStarted() { return jetpackStarted_.sink(); }
    [[nodiscard]] Sink<> jumpStarted() { return jumpStarted_.sink(); }

  private:
    // Every start cancels its own pending end and schedules a fresh one.
    void ScheduleEnd(const char* name, float after, void (PlayerPowerManager::*end)());
    static void SetPowerOnScreen(bool on);
    static void ShowAttachment(const ObjectRef& attachment, bool on);
    void SetModelBool(const char* name, bool value);
    void PlayModelClip(const char* clip);

    Signal<> jetpackStarted_;
    Signal<> jumpStarted_;
};

}  // namespace dl
