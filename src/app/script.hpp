#pragma once
// Scripted input (--input FILE): one event per line, `T ACTION [ARGS]`, T in real seconds since
// launch; blank lines and `#` comments are ignored. Positions are pixels of the 576 x 1024 screen,
// origin at the bottom left, y up.
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/input.hpp"

namespace dl {
class Engine;
}

namespace dl::app {

class ScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct ScriptEvent {
    double t = 0.0;
    // swipe, drag, tap, doubletap, key, type, press, start, quit, focus, dev
    std::string action;
    std::vector<std::string> args;  // as written
    std::string text;               // the action and its arguments, for the trace
    int line = 0;
};

// A longer script or line is refused: a day of recorded play is a few megabytes.
inline constexpr std::uintmax_t kMaxScriptBytes = 64u << 20;
inline constexpr std::size_t kMaxScriptLine = 1024;

// Parses and checks a whole script; throws ScriptError "FILE:LINE: what is wrong". Times and
// positions must be finite numbers; a word quoted in the error is cut short and made printable.
[[nodiscard]] std::vector<ScriptEvent> ParseScript(const std::string& text,
                                                   const std::string& fileName);
[[nodiscard]] std::vector<ScriptEvent> LoadScript(const std::string& path);

// What the game does for the actions the app carries out itself. Each returns the reason when
// nothing acted, or nullopt when something did.
struct ScriptHooks {
    std::function<std::optional<std::string>()> start;
    std::function<std::optional<std::string>(const std::string& name)> press;
    std::function<void()> quit;
    // The window gains (true) or loses the focus, as when the player switches away and back.
    std::function<void(bool focused)> focus;
    // Clicks a developer aid's control by name (with --dev).
    std::function<std::optional<std::string>(const std::string& control)> dev;
};

// Feeds the events that are due into the engine's input, before each frame.
class ScriptPlayer {
  public:
    ScriptPlayer(std::vector<ScriptEvent> events, ScriptHooks hooks);

    // Call after Engine::BeginFrame: applies every event with T <= the frame's real time.
    void Feed(Engine& engine);
    [[nodiscard]] bool finished() const noexcept {
        return next_ >= events_.size() && pendingUps_.empty();
    }

  private:
    void Apply(Engine& engine, const ScriptEvent& e);

    std::vector<ScriptEvent> events_;
    ScriptHooks hooks_;
    std::size_t next_ = 0;
    std::vector<glm::vec2> pendingUps_;  // pointer ups for the next frame
    std::vector<Key> pendingKeyUps_;
};

}  // namespace dl::app
