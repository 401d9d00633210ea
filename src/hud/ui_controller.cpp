/*
 * Turns run events and per-frame state into HUD changes. Start fills the first texts and
 * subscribes to the balances, the run, the power-ups, the focus and the coins; the subscriptions
 * live in ScopedConnection members. Update derives the score from the runner's place, while a
 * started power-up drains its bar in one of two ways: a timed fill advanced by FixedUpdate, or a
 * coroutine that takes a step and starts its successor. The shared bar, its fill and _index serve
 * both ways, and the hoverboard has a bar of its own.
 */
#include "hud/ui_controller.hpp"

#include <algorithm>
#include <cmath>

#include "core/balances.hpp"
#include "core/comfort_settings.hpp"
#include "core/game_manager.hpp"
#include "core/stored_keys.hpp"
#include "platform/engine.hpp"
#include "platform/flourish.hpp"
#include "platform/services/platform_services.hpp"
#include "powerups/player_power_manager.hpp"
#include "runner/game_play_gui.hpp"
#include "runner/player_script.hpp"

namespace dl {

namespace {
const PlayerPowerManager* Powers() { return PlayerPowerManager::instance; }
bool JetpackOn() { return Powers() && Powers()->isJetpackEnabled; }
}  // namespace

// Widgets are optional in a scene, so a null one is skipped here and callers need no test of their
// own.
void UIController::Show(Widget* w, bool on) {
    if (w) w->gameObject().SetActive(on);
}

void UIController::Start() {
    if (score_Text) score_Text->SetText("00");
    if (coinText) coinText->SetText("00");
    Prefs& prefs = engine().prefs();
    highScore = keys::BestScore.Read(prefs);
    if (HighScore_MP) HighScore_MP->SetText(highScore);
    if (GemText) GemText->SetText(keys::GemsCount.Read(prefs));
    balancesChanged_ = Balances::Of(engine()).changed().Connect(
        [this](Balance balance, std::int32_t value) { OnBalanceChanged(balance, value); });
    // The singletons are looked up once, here. One that is still null gets no connection, and
    // nothing in this method tries again later.
    if (GameManager* gm = GameManager::instance) {
        started_ = gm->runStartedHud().Connect([this] { OnGameStart(); });
        crashed_ = gm->crashedHud().Connect([this] { OnCrashed(); });
    }
    if (PlayerPowerManager* ppm = PlayerPowerManager::instance) {
        powerStarted_ =
            ppm->powerStarted().Connect([this](Power p, float d) { OnPowerStarted(p, d); });
        powerEnded_ = ppm->powerEnded().Connect([this](Power p) { OnPowerEnded(p); });
    }
    // A player who switches away mid-run (or during the resume countdown) comes back to a paused
    // run, as after the pause button.
    if (services::PlatformServices* s = services::Find(engine())) {
        focus_ = s->focus().focusChanged().Connect([this](bool hasFocus) {
            if (!hasFocus && (Game::gameState == GameState::Playing || resuming_)) onPauseClicked();
        });
    }
    if (GamePlayGUI* coins = GamePlayGUI::instance) {
        coinsChanged_ = coins->coinsChanged().Connect([this](int n) {
            if (coinText) coinText->SetText(n);
        });
    }
}

void UIController::OnBalanceChanged(Balance balance, std::int32_t value) {
    Text* text = nullptr;
    switch (balance) {
        case Balance::Gems:
            text = GemText;
            break;
        case Balance::HoverBoards:
            text = hoverboardsCountText;
            break;
        case Balance::Jetpacks:
            text = jetpacksCountText;
            break;
        case Balance::Magnets:
            text = magnetsCountText;
            break;
        // Coins leave text null, so the count-up below is skipped, as it is for a label the scene
        // did not give.
        case Balance::Coins:
            // The HUD's coin counter is the run's own count (GamePlayGUI), not the balance.
            break;
    }
    // What is drawn counts to the new number; the text holds it at once.
    if (text) Flourishes::CountTo(*text, std::to_string(value), CurrentComfort().reducedMotion);
}

// The negative test comes before the cast: -1 as a size_t would be a huge number. An index outside
// the list gives null, which Show accepts, so a power-up without an icon needs no special case.
Image* UIController::IconAt(int index) const noexcept {
    return index >= 0 && static_cast<std::size_t>(index) < powerUpImage.size()
               ? powerUpImage[static_cast<std::size_t>(index)]
               : nullptr;
}

// The row's bar kind picks the mechanism: Timed uses the announced duration, while Steps and Own
// ignore it and run until their bar's fill reaches zero.
void UIController::OnPowerStarted(Power power, float duration) {
    const PowerKind& kind = PowerKinds::Of(power);
    if (power == Power::Multiplier && speedMultiplier) speedMultiplier->SetText("x2");
    switch (kind.bar) {
        case PowerBar::Timed:
            StartLerp(duration, kind.iconIndex);
            break;
        case PowerBar::Steps:
            StartCoroutine(EnablePowerUp(kind.iconIndex));
            break;
        case PowerBar::Own:
            StartCoroutine(enableAnotherPowerUp());
            break;
        case PowerBar::None:
            break;
    }
}

void UIController::OnPowerEnded(Power power) {
    if (power == Power::Multiplier && speedMultiplier) speedMultiplier->SetText("x1");
}

void UIController::Update() {
    const PlayerScript* runner = PlayerScript::instance;
    const GameManager* gm = GameManager::instance;
    if (!runner || !gm) return;
    // The distance run is the world's origin (moved along by a floating origin) plus the runner's
    // place; the sum is clamped before it becomes an int.
    const float local =
        runner->transform().position().z + static_cast<float>(kScoreOffset + gm->multiplierFactor);
    // With the origin at 1000, the runner at 25.7 and a multiplierFactor of 0, local is 23.7 and
    // the score 1023. A sum at or below zero, as at the start line with the offset of -2, shows 0.
    const double s = engine().worldOrigin().z + local;
    score = s > 0.0 ? static_cast<int>(std::min(std::trunc(s), 2147483647.0)) : 0;
    if (score_Text) score_Text->SetText(score);
    if (score > highScore) {
        // Stored as it rises past what the store holds: not again for the same score (the
        // game-over panel stands on one), nor under a higher one another page of the game stored.
        Prefs& prefs = engine().prefs();
        if (score > keys::BestScore.Read(prefs)) keys::BestScore.Write(prefs, score);
        Show(HighScore, false);
    }
    // Below the best score the counter shows what is still missing: a best of 500 and a score of
    // 480 give 20.
    if (score < highScore && HighScore) HighScore->SetText(highScore - score);
}

void UIController::FixedUpdate() {
    if (!isLerping) return;
    lerpTime += engine().time().deltaTime();
    // A duration of zero or less counts as finished, which avoids the division and hides the bar
    // on this step. With the default scales of 1 and 0, a quarter of the duration leaves a fill of
    // 0.75.
    const float t = duration > 0.0f ? std::clamp(lerpTime / duration, 0.0f, 1.0f) : 1.0f;
    if (Bar) Bar->SetFill(initialScale + (finalScale - initialScale) * t);
    if (t >= 1.0f) {
        isLerping = false;
        lerpTime = 0.0f;
        Show(IconAt(_index), false);
        Show(Bar, false);
    }
}

void UIController::StartLerp(float _duration, int index) {
    // The index is kept because FixedUpdate and OnCrashed later hide this same icon without being
    // told which it was.
    _index = index;
    Show(IconAt(index), true);
    Show(Bar, true);
    duration = _duration;
    isLerping = true;
}

// One step of the shared bar's drain. A full bar lasts 28 steps of 0.036, about 14 seconds of
// waits, or 9 steps of 0.12, about 4.5 seconds, with the jetpack. The empty bar is refilled before
// it is hidden, so that the next power-up starts from full; without a bar the icon goes at once.
Task UIController::EnablePowerUp(int index) {
    _index = index;
    Show(IconAt(index), true);
    Show(Bar, true);
    if (!Bar || Bar->fillAmount <= 0.0f) {
        if (Bar) Bar->SetFill(1.0f);
        Show(IconAt(index), false);
        Show(Bar, false);
        co_return;
    }
    co_await WaitForSeconds{kDrainPeriod};
    Bar->SetFill(Bar->fillAmount - (JetpackOn() ? kJetpackDrainStep : kDrainStep));
    // Each step hands over to a fresh copy, so the chain stops with its owner like any sequence.
    StartCoroutine(EnablePowerUp(index));
}

Task UIController::enableAnotherPowerUp() {
    Show(powerUpImage2, true);
    Show(HoverBoatBar, true);
    if (!HoverBoatBar || HoverBoatBar->fillAmount <= 0.0f) {
        // The drained bar is what ends the hoverboard: the manager is told here. With no bar in
        // the scene this happens on the first call.
        if (PlayerPowerManager::instance) PlayerPowerManager::instance->HoverBoardTimeUp();
        if (HoverBoatBar) HoverBoatBar->SetFill(1.0f);
        Show(powerUpImage2, false);
        Show(HoverBoatBar, false);
        co_return;
    }
    while (JetpackOn()) co_await NextFrame{};
    co_await WaitForSeconds{kDrainPeriod};
    HoverBoatBar->SetFill(HoverBoatBar->fillAmount - kDrainStep);
    StartCoroutine(enableAnotherPowerUp());
}

void UIController::OnGameStart() {
    Show(score_Text, true);
    Show(coinText, true);
    Show(scoreImage, true);
    Show(coinImage, true);
    Show(pauseButton, true);
    Show(GemImage, true);
    if (GameObject* b = boostsParent.get()) b->SetActive(true);
}

void UIController::OnCrashed() {
    const PlayerPowerManager* ppm = Powers();
    // The shared bar is looked at first, so with both flags set the hoverboard's widgets are left
    // as they are.
    if (ppm && ppm->isPowerUpEnable) {
        Show(IconAt(_index), false);
        Show(Bar, false);
    } else if (ppm && ppm->isHoverboatEnabled) {
        Show(powerUpImage2, false);
        Show(HoverBoatBar, false);
    }
}

}  // namespace dl
