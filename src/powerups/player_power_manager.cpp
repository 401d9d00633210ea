/*
 * Runs power-ups from start to end. A start closes the pickup gate, announces the power, raises
 * the flags it has and, where the length is known, schedules the matching end, which lowers them,
 * opens the gate and announces again. The hoverboard instead waits as a task until its flag is
 * lowered. The jetpack and the jump share isJetpackEnabled, and several powers share
 * isPowerUpEnable and the gate, so none of these tells which power is on.
 */
#include "powerups/player_power_manager.hpp"

#include <string>

#include "core/balance.hpp"
#include "core/balances.hpp"
#include "core/game_manager.hpp"
#include "core/stored_keys.hpp"
#include "platform/engine.hpp"
#include "platform/launch.hpp"
#include "track/gem_generator.hpp"
#include "track/power_up_generator.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { PlayerPowerManager::instance = nullptr; }};

}  // namespace

// Needs no GameManager instance: the extension after a revive then counts as 0. With a
// powerDuration of 10 and a saveMeDuration of 5, the magnet lasts 15, the jump 10 and the jetpack
// 10 / 2.5 = 4.
float PlayerPowerManager::DurationOf(Power power) {
    const auto base = static_cast<float>(GameManager::Tuning().powerDuration);
    switch (PowerKinds::Of(power).duration) {
        case PowerDuration::Long:
            // Longer after a revive.
            return (GameManager::instance ? GameManager::instance->saveMeDuration : 0.0f) + base;
        case PowerDuration::Base:
            return base;
        case PowerDuration::JetpackShare:
            return base / kJetpackDivisor;
        case PowerDuration::None:
        case PowerDuration::UntilBarRunsOut:
            break;
    }
    return 0.0f;
}

void PlayerPowerManager::Awake() { instance = this; }

void PlayerPowerManager::OnDestroy() {
    // A newer manager may already have taken the pointer, and must not lose it when the older one
    // goes.
    if (instance == this) instance = nullptr;
}

void PlayerPowerManager::Start() {
    // Runs before the menu's start-up reads "Hover Board" (the scene makes this object first), so
    // the menu's in-memory count starts from the granted stock.
    Prefs& prefs = engine().prefs();
    // Checked inside the transaction: given once, even with another process at the same store.
    // The gift adds to what is stored: a store that lost its flag (reset, or a row the game cannot
    // read) may still hold boosts, and they are kept.
    // The owner's transaction: the counters hear of the gift once it is committed.
    Balances::Of(engine()).Transaction([&] {
        if (keys::FirstTimeBoostsGiven.Read(prefs) != 0) return;
        // Written in the same transaction as the boosts, so the flag cannot be stored without the
        // gift.
        keys::FirstTimeBoostsGiven.Write(prefs, 1);
        for (const IntKey* stock : {&keys::HoverBoard, &keys::Jetpacks, &keys::Magnets})
            stock->Write(prefs, AddToBalance(stock->Read(prefs), 1));
    });
}

// The name both cancels the pending end and files the new one: a 10 second magnet taken again
// after 3 seconds ends at 13, not at 10. The power table asks IsInvoking for "DisableJetPack" and
// "DisableJump", so those two names must change in both places together.
void PlayerPowerManager::ScheduleEnd(const char* name, float after,
                                     void (PlayerPowerManager::*end)()) {
    CancelInvoke(name);
    Invoke(name, after, [this, end] { (this->*end)(); });
}

void PlayerPowerManager::SetPowerOnScreen(bool on) {
    if (PowerUpGenerator::instance) PowerUpGenerator::instance->isPowerOnScreen = on;
}

void PlayerPowerManager::Announce(Power power, bool on, float duration) {
    if (on)
        powerStarted_.Emit(power, duration);
    else
        powerEnded_.Emit(power);
}

void PlayerPowerManager::EnableMagnet() {
    SetPowerOnScreen(true);
    const float d = DurationOf(Power::Magnet);
    // Sent before isMagnetEnabled is raised, so a handler called from here should go by the
    // signal's arguments and not by that flag.
    Announce(Power::Magnet, true, d);
    isPowerUpEnable = true;
    isMagnetEnabled = true;
    ScheduleEnd("DisableMagnet", d, &PlayerPowerManager::DisableMagnet);
    engine().trace().Event("powerup", {{"power", ToString(Power::Magnet)}, {"on", true}});
}

void PlayerPowerManager::DisableMagnet() {
    isPowerUpEnable = false;
    SetPowerOnScreen(false);
    Announce(Power::Magnet, false);
    isMagnetEnabled = false;
    engine().trace().Event("powerup", {{"power", ToString(Power::Magnet)}, {"on", false}});
}

void PlayerPowerManager::EnableJetPack() {
    SetPowerOnScreen(true);
    const float d = DurationOf(Power::JetPack);
    Announce(Power::JetPack, true, d);
    isJetpackEnabled = true;
    isPowerUpEnable = true;
    ScheduleEnd("DisableJetPack", d, &PlayerPowerManager::DisableJetPack);
    engine().trace().Event("powerup", {{"power", ToString(Power::JetPack)}, {"on", true}});
    // Comes last, with the flags up and the end pending, so a listener called from here finds the
    // flight fully on.
    jetpackStarted_.Emit();
}

void PlayerPowerManager::DisableJetPack() {
    SetPowerOnScreen(false);
    isJetpackEnabled = false;
    // Raised at the end of either flight, jetpack or jump; no method of this class lowers it.
    isJetPackJustTurnedOff = true;
    isPowerUpEnable = false;
    Announce(Power::JetPack, false);
    engine().trace().Event("powerup", {{"power", ToString(Power::JetPack)}, {"on", false}});
}

// Stays suspended for the whole ride, so its end comes only if the task keeps being run. It leaves
// isPowerUpEnable alone, since the hoverboard has its own bar, and announces a duration of 0,
// since that bar decides the length.
Task PlayerPowerManager::EnableHoverBoat() {
    // One hoverboard spent; the menu's count in memory and its label follow the owner's
    // announcement (a fresh install holds kMenuHoverBoards, as that count does).
    (void)Balances::Of(engine()).Add(Balance::HoverBoards, -1, keys::kMenuHoverBoards);
    SetPowerOnScreen(true);
    Announce(Power::HoverBoard, true);
    isHoverboatEnabled = true;
    // The last ride's end may still be waiting out kHoverboardEndDelay. Left pending, it would
    // open the gate and announce an end in the middle of this ride.
    CancelInvoke("DisableHoverBoat");
    engine().trace().Event("powerup", {{"power", ToString(Power::HoverBoard)}, {"on", true}});
    // The HUD's bar clears the flag when it runs out.
    while (isHoverboatEnabled) co_await NextFrame{};
    Invoke("DisableHoverBoat", kHoverboardEndDelay, [this] { DisableHoverBoat(); });
}

void PlayerPowerManager::DisableHoverBoat() {
    SetPowerOnScreen(false);
    Announce(Power::HoverBoard, false);
    engine().trace().Event("powerup", {{"power", ToString(Power::HoverBoard)}, {"on", false}});
}

void PlayerPowerManager::EnableMultiplier() {
    isPowerUpEnable = true;
    const float d = DurationOf(Power::Multiplier);
    Announce(Power::Multiplier, true, d);
    SetPowerOnScreen(true);
    // The factor lives on GameManager, which may be absent; the rest of the power-up runs all the
    // same.
    if (GameManager::instance) GameManager::instance->multiplierFactor = 4;
    isMultiplierEnabled = true;
    ScheduleEnd("DisableMultiplier", d, &PlayerPowerManager::DisableMultiplier);
    engine().trace().Event("powerup", {{"power", ToString(Power::Multiplier)}, {"on", true}});
}

void PlayerPowerManager::DisableMultiplier() {
    isPowerUpEnable = false;
    Announce(Power::Multiplier, false);
    if (GameManager::instance) GameManager::instance->multiplierFactor = 0;
    SetPowerOnScreen(false);
    isMultiplierEnabled = false;
    engine().trace().Event("powerup", {{"power", ToString(Power::Multiplier)}, {"on", false}});
}

void PlayerPowerManager::EnableInverso() {
    isPowerUpEnable = true;
    SetPowerOnScreen(true);
    // Unlike the magnet's flag, this one is up before the announcement, so a handler already sees
    // it.
    isInversoEnabled = true;
    const float d = DurationOf(Power::Inverso);
    Announce(Power::Inverso, true, d);
    ScheduleEnd("DisableInverso", d, &PlayerPowerManager::DisableInverso);
    engine().trace().Event("powerup", {{"power", ToString(Power::Inverso)}, {"on", true}});
}

void PlayerPowerManager::DisableInverso() {
    isPowerUpEnable = false;
    Announce(Power::Inverso, false);
    SetPowerOnScreen(false);
    isInversoEnabled = false;
    engine().trace().Event("powerup", {{"power", ToString(Power::Inverso)}, {"on", false}});
}

void PlayerPowerManager::EnableJump() {
    // Goes out before the gate or any flag changes, the reverse of the jetpack's signal, so a
    // listener cannot rely on isJetpackEnabled or on a pending "DisableJump" here.
    jumpStarted_.Emit();
    isPowerUpEnable = true;
    SetPowerOnScreen(true);
    // No duration is passed, so listeners get 0; the real length goes only to ScheduleEnd.
    Announce(Power::Jump, true);
    isJetpackEnabled = true;
    ScheduleEnd("DisableJump", DurationOf(Power::Jump), &PlayerPowerManager::DisableJump);
    engine().trace().Event("powerup", {{"power", ToString(Power::Jump)}, {"on", true}});
}

void PlayerPowerManager::DisableJump() {
    isPowerUpEnable = false;
    SetPowerOnScreen(false);
    isJetPackJustTurnedOff = true;
    isJetpackEnabled = false;
    Announce(Power::Jump, false);
    engine().trace().Event("powerup", {{"power", ToString(Power::Jump)}, {"on", false}});
}

// Raises no flag of this class. The row's name is the key of its pending end, so two rows of one
// name would cancel each other's.
void PlayerPowerManager::StartTimed(Power power) {
    const PowerKind& kind = PowerKinds::Of(power);
    SetPowerOnScreen(true);
    const float d = DurationOf(power);
    Announce(power, true, d);
    CancelInvoke(kind.name);
    // Captures the number and not the row, because a reference into the table can dangle once rows
    // are added or removed. The number is looked up again at the end, so the row must still be in
    // the table then.
    Invoke(kind.name, d, [this, power] {
        SetPowerOnScreen(false);
        Announce(power, false);
        engine().trace().Event("powerup", {{"power", ToString(power)}, {"on", false}});
    });
    engine().trace().Event("powerup", {{"power", kind.name}, {"on", true}});
}

void PlayerPowerManager::OnGemsCollected() {
    // The gate opens whether or not there is a generator to take the new count.
    SetPowerOnScreen(false);
    GemGenerator* gems = GemGenerator::instance;
    if (!gems) return;
    gems->gemsCount = Balances::Of(engine()).Add(Balance::Gems, 1);
    engine().log().Debug("Gems " + std::to_string(keys::GemsCount.Read(engine().prefs())));
}

// Rows without an isOn, such as the gem, are passed over. The views share the rows' text and copy
// nothing.
std::vector<std::string_view> PlayerPowerManager::ActivePowerNames() const {
    std::vector<std::string_view> on;
    for (const PowerKind& kind : PowerKinds::All())
        if (kind.isOn && kind.isOn(*this)) on.push_back(kind.name);
    return on;
}

void PlayerPowerManager::resetRunAnim() { runAnimationRequested_.Emit(); }

}  // namespace dl
