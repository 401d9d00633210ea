#pragma once
// Scripted input (--input FILE): one event per line, `T ACTION [ARGS]`, T in real seconds since
// launch (the app's clock, which goes on under a full-screen advert); blank lines and `#` comments
// are ignored. Positions are pixels of the 576 x 1024 screen, origin at the bottom left, y up.
//
// Besides the player's gestures (swipe, drag, tap, doubletap, key, type, press, start, quit) a
// script can give the input edge by edge, as a recording writes it: `down X Y`, `up X Y`, `move X
// Y`, `touch X Y N`, `keydown NAME`, `keyup NAME`, `text ENCODED` (typed text, spaces as %20),
// `focus on|off`; `step S` sets the real seconds the headless frames advance from the frame that
// begins at T on; and `store` lines (first in the file, at time 0: `store` alone, then `store TYPE
// KEY VALUE` for each entry) give the settings store the run starts from.
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.hpp"
#include "platform/prefs.hpp"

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
    // swipe, drag, tap, doubletap, key, type, press, start, quit, focus, dev, and the edges
    std::string action;
    std::vector<std::string> args;  // as written
    std::string text;               // the action and its arguments, for the trace
    int line = 0;
};

// A longer script or line is refused: a day of recorded play is a few megabytes.
inline constexpr std::uintmax_t kMaxScriptBytes = 64u << 20;
// Longer lines are refused, but for `store` lines, which hold a stored value whole.
inline constexpr std::size_t kMaxScriptLine = 1024;
// A frame's step: from the shortest --frame-step (a shorter one would make a run of any length
// take forever) to a second (the window's longer stalls are recorded as a second). The step
// line's error message spells them out.
inline constexpr double kMinScriptStep = 1e-4;
inline constexpr double kMaxScriptStep = 1.0;

// Parses and checks a whole script; throws ScriptError "FILE:LINE: what is wrong". Times and
// positions must be finite numbers; a word quoted in the error is cut short and made printable.
[[nodiscard]] std::vector<ScriptEvent> ParseScript(const std::string& text,
                                                   const std::string& fileName);
[[nodiscard]] std::vector<ScriptEvent> LoadScript(const std::string& path);
// One action without its time ("swipe left", "press saveMe"), checked as a script line is.
[[nodiscard]] ScriptEvent ParseAction(std::string_view action);

// The store a script starts from, if it gives one (its `store` lines).
[[nodiscard]] std::optional<std::vector<PrefEntry>> StoreOf(const std::vector<ScriptEvent>& events);

// Words of a script line cannot hold spaces: a store key or value is written with %20 for a
// space, %25 for '%', %23 for '#' and %XX for any other byte below 0x21 (and 0x7f); "%00" alone is
// the empty text and "%%00" a lone NUL byte.
[[nodiscard]] std::string EncodeWord(std::string_view text);
[[nodiscard]] std::string DecodeWord(std::string_view word);
// Numbers as they read back exactly: shortest round-trip text.
[[nodiscard]] std::string ExactNumber(double value);
[[nodiscard]] std::string ExactNumber(float value);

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

    // Before Engine::BeginFrame, with the app time the frame begins at: the step a `step` line
    // sets from this frame on, if one is due.
    [[nodiscard]] std::optional<double> NextStep(double frameStart);
    // Call after Engine::BeginFrame: applies every event with T <= the frame's app time.
    void Feed(Engine& engine);
    // Applies one event now, as Feed does.
    void Apply(Engine& engine, const ScriptEvent& e);
    // Parses one action (as ParseAction, throwing the same errors) and applies it now. The bot's
    // strokes come through here: each text is parsed once and kept, so a run allocates nothing.
    void Act(Engine& engine, std::string_view action);
    // Parses an action Act will be given (as Act does, throwing the same errors) and keeps it, so
    // that its first Act takes nothing from the heap.
    void Prepare(std::string_view action);
    [[nodiscard]] bool finished() const noexcept {
        return next_ >= events_.size() && pendingUps_.empty();
    }

  private:
    std::vector<ScriptEvent> events_;
    ScriptHooks hooks_;
    std::size_t next_ = 0;
    std::vector<glm::vec2> pendingUps_;  // pointer ups for the next frame
    std::vector<Key> pendingKeyUps_;
    std::map<std::string, ScriptEvent, std::less<>> actions_;  // Act's parsed texts
};

}  // namespace dl::app
