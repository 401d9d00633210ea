/*
 * Folds several pads into one state, then turns that state into key edges by comparing it with
 * what was held after the previous update.
 */
#include "platform/window/gamepad.hpp"

namespace dl {

void PadState::Merge(const PadState& other) {
    for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i] = buttons[i] || other.buttons[i];
    for (std::size_t i = 0; i < axes.size(); ++i) {
        // The stronger lean wins.
        const float a = axes[i], b = other.axes[i];
        // Compared by size but kept with its sign: -0.8 beats 0.5, and a tie keeps this pad's
        // value.
        axes[i] = (b < 0 ? -b : b) > (a < 0 ? -a : a) ? b : a;
    }
}

void GamepadReader::Update(const PadState& s, const std::function<void(Key, bool)>& edge) {
    const float x = s.axes[PadState::kLeftX], y = s.axes[PadState::kLeftY];
    const float lean[4] = {-y, y, -x, x};  // up, down, left, right
    // A lean of 0.4 keeps a held direction held but does not start a new press.
    for (std::size_t i = 0; i < stick_.size(); ++i)
        stick_[i] = stick_[i] ? lean[i] > kRelease : lean[i] > kPress;

    // Same order as the Key values from PadUp on, since the loop below adds the index to
    // Key::PadUp.
    const std::array<bool, kKeys> now{
        s.buttons[PadState::kDpadUp] || stick_[0],
        s.buttons[PadState::kDpadDown] || stick_[1],
        s.buttons[PadState::kDpadLeft] || stick_[2],
        s.buttons[PadState::kDpadRight] || stick_[3],
        s.buttons[PadState::kA],
        s.buttons[PadState::kB],
        s.buttons[PadState::kX],
        s.buttons[PadState::kStart],
    };
    for (std::size_t i = 0; i < kKeys; ++i) {
        if (now[i] == held_[i]) continue;
        held_[i] = now[i];
        if (edge) edge(static_cast<Key>(static_cast<std::size_t>(Key::PadUp) + i), now[i]);
    }
}

}  // namespace dl
