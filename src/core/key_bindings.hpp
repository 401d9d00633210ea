#pragma once
// Which keyboard key plays each of the player's actions. One key per action, remappable and
// stored; the arrow keys stay on the four moves as a second way unless the player gives one of
// them to another action. Escape (quit), F12 (screenshot), Enter and Backspace (text fields) keep
// their own jobs and cannot be bound. The gamepad's buttons are fixed (see ActionOfPad).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/input.hpp"

namespace dl {

class Log;
class Prefs;

enum class Action : std::uint8_t { Left, Right, Jump, Roll, Hoverboard, Pause, Count };
inline constexpr std::size_t kActionCount = static_cast<std::size_t>(Action::Count);

// "Left", "Right", "Jump", "Roll", "Hoverboard", "Pause".
[[nodiscard]] std::string_view ActionLabel(Action action) noexcept;

// Whether a key may be given to an action.
[[nodiscard]] bool IsBindable(Key key) noexcept;

// The gamepad's fixed map: the d-pad (or stick) left and right change lane, up and A jump, down and
// B roll, X rides the hoverboard, Start pauses.
[[nodiscard]] std::optional<Action> ActionOfPad(Key key) noexcept;

class KeyBindings {
  public:
    // A, D, W, S, space, P.
    [[nodiscard]] static KeyBindings Defaults() noexcept;
    // The stored bindings. A stored name that is not a key, a key that cannot be bound, or a key
    // an earlier action already has, falls back to the action's default (or to no key, if that
    // is taken too), with one line in `log` naming the stored key. "none" is no key.
    [[nodiscard]] static KeyBindings Read(const Prefs& prefs, Log* log);

    [[nodiscard]] std::optional<Key> KeyOf(Action action) const noexcept {
        return keys_[static_cast<std::size_t>(action)];
    }
    // The action a key plays: its bound action, else an arrow's move, else none.
    [[nodiscard]] std::optional<Action> ActionOf(Key key) const noexcept;
    // The label shown for an action's keys: "W / Up", "Space", "P".
    [[nodiscard]] std::string Describe(Action action) const;

    // Gives `key` to `action`. An action that had the key takes the action's old key instead, so
    // no key ever plays two actions. False (and nothing changes) for a key that cannot be bound.
    bool Bind(Action action, Key key) noexcept;
    // Stores every action's key.
    void Write(Prefs& prefs) const;

    friend bool operator==(const KeyBindings&, const KeyBindings&) = default;

  private:
    std::array<std::optional<Key>, kActionCount> keys_{};
};

}  // namespace dl
