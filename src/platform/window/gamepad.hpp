#pragma once
// Gamepads through GLFW's standard mapping, as the game's keys: the d-pad (or the left stick
// leaning past half way) is pad-up/down/left/right, and A, B, X and Start are pad-a, pad-b,
// pad-x and pad-start. What each of those does is the game's business.
#include <array>
#include <functional>

#include "platform/input.hpp"

namespace dl {

// One gamepad's state, in the order of GLFW's gamepad buttons and axes (so the window copies
// GLFWgamepadstate straight in), with no GLFW here.
struct PadState {
    static constexpr int kA = 0, kB = 1, kX = 2, kStart = 7;
    static constexpr int kDpadUp = 11, kDpadRight = 12, kDpadDown = 13, kDpadLeft = 14;
    static constexpr int kLeftX = 0, kLeftY = 1;  // y grows downwards

    std::array<bool, 15> buttons{};
    std::array<float, 6> axes{};

    // Several pads play as one: a button is down if it is down on any.
    void Merge(const PadState& other);
};

class GamepadReader {
  public:
    // A stick counts as pressed past this lean and released again under the lower one, so that a
    // thumb resting near the threshold does not chatter.
    static constexpr float kPress = 0.5f;
    static constexpr float kRelease = 0.3f;

    // Calls `edge(key, down)` for every pad key that went down or up since the last state.
    void Update(const PadState& state, const std::function<void(Key, bool)>& edge);

  private:
    static constexpr std::size_t kKeys = 8;  // pad-up ... pad-start
    std::array<bool, kKeys> held_{};
    std::array<bool, 4> stick_{};  // up, down, left, right, with their hysteresis
};

}  // namespace dl
