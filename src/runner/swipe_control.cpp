/*
 * Polls input on each Update and turns it into calls on the runner. A press stores a start point,
 * the release measures the stroke from it through DecideStroke, and the resulting direction goes
 * to Swiped, which swaps opposites while the inverso flag is set. Keys bound to moves join that
 * path at Swiped, with no stroke to measure. Hoverboard requests take a separate route: Update
 * checks the power-up flag and the stock before StartHoverboard launches the coroutine.
 */
#include "runner/swipe_control.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "core/balances.hpp"
#include "core/comfort_settings.hpp"
#include "core/game.hpp"
#include "platform/engine.hpp"
#include "powerups/player_power_manager.hpp"
#include "runner/player_script.hpp"

namespace dl {

namespace {

constexpr float kRadToDeg = 57.29577951308232f;

}  // namespace

bool SwipeControl::PowerUpOn() const { return powers && powers->isPowerUpEnable; }
bool SwipeControl::InversoOn() const { return powers && powers->isInversoEnabled; }

int SwipeControl::HoverCount() const {
    // As stored: another process may have spent or added some since the menu last counted. A
    // fresh install holds what the menu's count starts at.
    return balances ? balances->Get(Balance::HoverBoards, keys::kMenuHoverBoards) : 0;
}

std::string_view ToString(SwipeDirection d) noexcept {
    switch (d) {
        case SwipeDirection::Up:
            return "Up";
        case SwipeDirection::Left:
            return "Left";
        case SwipeDirection::Right:
            return "Right";
        case SwipeDirection::Down:
            return "Down";
    }
    // Reached only by a value outside the four enumerators, such as a cast integer.
    return "Up";
}

std::optional<SwipeDirection> DecideStroke(glm::vec2 start, glm::vec2 end, Log* log) {
    const glm::vec2 d = end - start;
    const float length = glm::length(d);
    // Also keeps a zero length out of the division below.
    if (length < SwipeControl::kMinStroke) return std::nullopt;
    // Rounding can push the dot product just past 1, where acos gives NaN and every range test
    // below would fail.
    const float cosine = std::clamp(glm::dot(d / length, glm::vec2(-1.0f, 0.0f)), -1.0f, 1.0f);
    const float angle = std::acos(cosine) * kRadToDeg;
    const bool endsHigher = end.y > start.y;
    // The angle is measured from straight left and has no sign, so endsHigher tells up from down.
    // A move of (-60, -40) gives about 34 degrees, Left; (-40, 60) gives about 56, Up; (-40, -60)
    // gives the same 56 but falls below the 67.5 that Down needs.
    if (angle >= 0.0f && angle < 45.0f) return SwipeDirection::Left;
    if (endsHigher && angle >= 45.0f && angle < 135.0f) return SwipeDirection::Up;
    if (!endsHigher && angle >= 67.5f && angle < 135.0f) return SwipeDirection::Down;
    if (angle >= 135.0f && angle <= 180.0f) return SwipeDirection::Right;
    if (log) log->Error("swipe angle " + std::to_string(angle) + " matches no direction");
    return std::nullopt;
}

void SwipeControl::Update() {
    Engine& e = engine();
    const Input& input = e.input();
    const bool playing = Game::gameState == GameState::Playing;

    if (input.GetMouseButtonDown(0)) {
        if (playing) touchStartingPos = input.mousePosition();
    } else if (input.GetMouseButtonUp(0) && playing) {
        touchEndingPos = input.mousePosition();
        if (auto dir = DecideStroke(touchStartingPos, touchEndingPos, &e.log())) Swiped(*dir);
    }

    for (int i = 0; i < input.touchCount(); ++i) {
        const Touch& t = input.GetTouch(i);
        // Testing for Began makes a held finger count once, not on every frame.
        if (t.phase == TouchPhase::Began && t.tapCount == kDoubleTap && !PowerUpOn() &&
            HoverCount() >= 1 && Game::gameState == GameState::Playing)
            StartHoverboard();
    }
    // Keys and gamepad buttons play the player's bindings; the moves go through the same path as
    // strokes, so reversed controls apply to them too.
    const KeyBindings& bindings = CurrentComfort().bindings;
    for (std::size_t k = 0; k < static_cast<std::size_t>(Key::Count); ++k) {
        const Key key = static_cast<Key>(k);
        if (!input.GetKeyDown(key)) continue;
        // Gamepad buttons are resolved by ActionOfPad, without the player's bindings.
        const std::optional<Action> action =
            IsGamepadKey(key) ? ActionOfPad(key) : bindings.ActionOf(key);
        if (!action) continue;
        switch (*action) {
            case Action::Hoverboard:
                // The hoverboard key does not look at the run state.
                if (!PowerUpOn() && HoverCount() >= 1) StartHoverboard();
                break;
            case Action::Left:
                if (playing) Swiped(SwipeDirection::Left);
                break;
            case Action::Right:
                if (playing) Swiped(SwipeDirection::Right);
                break;
            case Action::Jump:
                if (playing) Swiped(SwipeDirection::Up);
                break;
            case Action::Roll:
                if (playing) Swiped(SwipeDirection::Down);
                break;
            case Action::Pause:  // the HUD's
            case Action::Count:
                break;
        }
    }
}

void SwipeControl::Swiped(SwipeDirection direction) {
    // Logs the direction as asked for, before any reversal: with inverso on, "Left" here means
    // RightSwiped below.
    engine().log().Debug(std::string(ToString(direction)));
    PlayerScript* runner = PlayerScript::instance;
    if (!runner) return;
    const bool reversed = InversoOn();
    switch (direction) {
        case SwipeDirection::Up:
            reversed ? runner->DownSwiped() : runner->UpSwiped();
            break;
        case SwipeDirection::Left:
            reversed ? runner->RightSwiped() : runner->LeftSwiped();
            break;
        case SwipeDirection::Right:
            reversed ? runner->LeftSwiped() : runner->RightSwiped();
            break;
        case SwipeDirection::Down:
            reversed ? runner->UpSwiped() : runner->DownSwiped();
            break;
    }
}

// Checks neither the stock nor a running power-up, so callers must do both first.
void SwipeControl::StartHoverboard() {
    // The power-up effects' sequence, run on this component.
    if (powers) StartCoroutine(powers->EnableHoverBoat());
}

}  // namespace dl
