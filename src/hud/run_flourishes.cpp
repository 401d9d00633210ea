#include "hud/run_flourishes.hpp"

#include <algorithm>
#include <cmath>

#include "core/comfort_settings.hpp"
#include "core/game_manager.hpp"
#include "core/sound_fx_manager.hpp"
#include "hud/ui_controller.hpp"
#include "platform/game_object.hpp"
#include "platform/ui.hpp"
#include "runner/game_play_gui.hpp"

namespace dl {

namespace {

// Where the runner stands on the screen in the run camera's view, for the crash's dust and the
// revive's burst.
constexpr glm::vec2 kRunnerOnScreen{288.0f, 250.0f};
// The power-up banner, across the upper middle, clear of the counters and the lanes ahead.
constexpr glm::vec2 kBannerAt{288.0f, 700.0f};

}  // namespace

RunFlourishes::Words RunFlourishes::BannerOf(Power power) noexcept {
    const PowerKind& kind = PowerKinds::Of(power);
    return {kind.bannerTitle, kind.bannerLine};
}

void RunFlourishes::Connect(UIController& ui, GamePlayGUI* coins, PlayerPowerManager* powers,
                            GameManager* game) {
    ui_ = &ui;
    if (coins) coins_ = coins->coinsChanged().Connect([this](int n) { OnCoins(n); });
    if (powers) {
        started_ = powers->powerStarted().Connect(
            [this](Power p, float duration) { OnPowerStarted(p, duration); });
        ended_ = powers->powerEnded().Connect([this](Power p) { OnPowerEnded(p); });
    }
    if (game) {
        crashed_ = game->crashedHud().Connect([this] { OnCrash(); });
        revived_ = game->reviveStarted().Connect([this] { OnRevive(); });
    }
}

Flourishes& RunFlourishes::List() {
    if (!list_) {
        list_ = gameObject().GetComponent<Flourishes>();
        if (!list_) list_ = &gameObject().AddComponent<Flourishes>();
    }
    // The player may change the setting at any time; it applies from the next effect.
    list_->reducedMotion = CurrentComfort().reducedMotion;
    return *list_;
}

GameObject* RunFlourishes::BarOf(Power power) const {
    if (!ui_) return nullptr;
    Image* bar = power == Power::HoverBoard ? ui_->HoverBoatBar : ui_->Bar;
    return bar ? &bar->gameObject() : nullptr;
}

void RunFlourishes::OnCoins(int coins) {
    const bool gained = coins > lastCoins_;
    lastCoins_ = coins;
    if (!gained) return;
    // Coins close on each other's heels make a streak, and the chime climbs a step with each.
    const double now = engine().time().time();
    streak_ = now - lastCoinAt_ < kStreakGap ? std::min(streak_ + 1, kStreakSteps) : 0;
    lastCoinAt_ = now;
    if (SoundFxManager* fx = SoundFxManager::instance; fx && fx->coinCollectSound)
        fx->coinCollectSound->pitch = ChimePitch(streak_);
    if (!ui_) return;
    Flourishes& list = List();
    if (ui_->coinImage) {
        Flourish sparkle;
        sparkle.kind = FlourishKind::Sparkle;
        sparkle.at = ui_->coinImage->ScreenCentre();
        sparkle.color = {1.0f, 0.86f, 0.25f, 1.0f};
        sparkle.seconds = 0.45f;
        list.Add(sparkle);
    }
    if (ui_->coinText) {
        Flourish pop;
        pop.kind = FlourishKind::Pop;
        pop.target = ui_->coinText->gameObject().ref();
        pop.seconds = 0.3f;
        list.Add(pop);
    }
}

void RunFlourishes::OnPowerStarted(Power power, float duration) {
    // The jetpack's whoosh and the board's hum; a rising figure for the rest.
    SoundFxManager::Cue(power == Power::JetPack      ? &SoundFxManager::whopSound
                        : power == Power::HoverBoard ? &SoundFxManager::hoverSound
                                                     : &SoundFxManager::powerStartSound);
    Flourishes& list = List();
    const Words words = BannerOf(power);
    Flourish banner;
    banner.kind = FlourishKind::Banner;
    banner.at = kBannerAt;
    banner.title = words.title;
    banner.line = words.line;
    banner.color = PowerKinds::Of(power).colour;
    banner.seconds = kBannerSeconds;
    list.Add(banner);
    // A power-up with a timer: its bar blinks through the last seconds (a new start restarts it).
    if (GameObject* bar = BarOf(power); bar && duration > kBlinkSeconds) {
        list.Cancel(FlourishKind::Blink, bar);
        Flourish blink;
        blink.kind = FlourishKind::Blink;
        blink.target = bar->ref();
        blink.seconds = kBlinkSeconds;
        list.Add(blink, duration - kBlinkSeconds);
    }
}

float RunFlourishes::ChimePitch(int streak) noexcept {
    // A whole-tone step each coin, up to an octave.
    return std::pow(2.0f, static_cast<float>(std::min(streak, kStreakSteps)) / 6.0f);
}

void RunFlourishes::OnPowerEnded(Power power) {
    SoundFxManager::Cue(&SoundFxManager::powerEndSound);
    if (GameObject* bar = BarOf(power)) List().Cancel(FlourishKind::Blink, bar);
}

void RunFlourishes::OnCrash() {
    Flourishes& list = List();
    Flourish flash;
    flash.kind = FlourishKind::Flash;
    flash.color = {1.0f, 0.95f, 0.9f, 0.7f};
    flash.seconds = 0.35f;
    // The crash slows the run to a standstill; its impact plays in real time.
    flash.realTime = true;
    list.Add(flash);
    Flourish dust;
    dust.kind = FlourishKind::Burst;
    dust.at = kRunnerOnScreen;
    dust.color = {0.62f, 0.55f, 0.45f, 0.9f};
    dust.seconds = 0.6f;
    dust.realTime = true;
    list.Add(dust);
}

void RunFlourishes::OnRevive() {
    SoundFxManager::Cue(&SoundFxManager::reviveSound);
    Flourish burst;
    burst.kind = FlourishKind::Burst;
    burst.at = kRunnerOnScreen;
    burst.color = {0.45f, 0.9f, 1.0f, 1.0f};
    burst.seconds = 0.8f;
    burst.realTime = true;
    List().Add(burst);
}

}  // namespace dl
