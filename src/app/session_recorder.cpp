/*
 * Writes a session out as script lines that ParseScript can read back. Store has to come first,
 * then for each frame Step before it begins and Input once everything has fed it, and Finish at
 * the end. The object remembers the last step, pointer position and held keys, so that only
 * changes are written.
 */
#include "app/session_recorder.hpp"

#include <type_traits>

#include "app/script.hpp"

namespace dl::app {

// An existing file is emptied. `why` may be null. A header entry must not contain a line break,
// since only its first line would get the comment sign.
std::unique_ptr<SessionRecorder> SessionRecorder::Open(const std::string& path,
                                                       const std::vector<std::string>& header,
                                                       std::string* why) {
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        if (why) *why = path + ": cannot be written";
        return nullptr;
    }
    for (const std::string& line : header) out << "# " << line << "\n";
    return std::unique_ptr<SessionRecorder>(new SessionRecorder(std::move(out)));
}

// The time is written in round-trip form, so a replay compares against the very same double.
void SessionRecorder::Line(double t, std::string_view action) {
    out_ << ExactNumber(t) << ' ' << action << '\n';
}

// Keys and strings are encoded because either may hold spaces; numbers need no encoding. An int 5
// under the key "coins" becomes "store int coins 5".
void SessionRecorder::Store(const std::vector<PrefEntry>& entries) {
    // Even an empty store is written: the replay must not start from whatever --save holds.
    Line(0.0, "store");
    for (const PrefEntry& e : entries) {
        std::string line = "store ";
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::int32_t>)
                    line += "int " + EncodeWord(e.key) + " " + std::to_string(v);
                else if constexpr (std::is_same_v<V, float>)
                    line += "float " + EncodeWord(e.key) + " " + ExactNumber(v);
                else
                    line += "string " + EncodeWord(e.key) + " " + EncodeWord(v);
            },
            e.value);
        Line(0.0, line);
    }
}

// Compared exactly, as the smallest difference would shift the replay's clock. lastStep_ starts at
// -1, so the first real step is written; steps of 0.016, 0.016 and 0.017 give two lines.
void SessionRecorder::Step(double frameStart, double step) {
    if (step == lastStep_) return;
    lastStep_ = step;
    Line(frameStart, "step " + ExactNumber(step));
}

void SessionRecorder::Action(double t, std::string_view action) { Line(t, action); }

void SessionRecorder::Input(double t, const dl::Input& input) {
    const glm::vec2 p = input.mousePosition();
    const std::string at = ExactNumber(p.x) + " " + ExactNumber(p.y);
    const bool down = input.GetMouseButtonDown(0), up = input.GetMouseButtonUp(0);
    // Both edges in one frame: their order shows in whether the button is held afterwards. The
    // game reads only the pointer's last position, so both are written there.
    if (down && up && input.GetMouseButton(0)) {
        // Still held after both edges means an old press ended and a new one began.
        Line(t, "up " + at);
        Line(t, "down " + at);
    } else {
        // With both edges and the button no longer held, the press came first, as in a tap.
        if (down) Line(t, "down " + at);
        if (up) Line(t, "up " + at);
    }
    // An edge line already carries the position, so a move is written only without one. pointer_
    // starts at the screen centre, so a pointer resting there at first adds no line.
    if (!down && !up && p != pointer_) Line(t, "move " + at);
    pointer_ = p;
    for (int i = 0; i < input.touchCount(); ++i) {
        const Touch& touch = input.GetTouch(i);
        // A touch line is played back as a touch that begins, so the later phases have no line of
        // their own.
        if (touch.phase != TouchPhase::Began) continue;
        Line(t, "touch " + ExactNumber(touch.position.x) + " " + ExactNumber(touch.position.y) +
                    " " + std::to_string(touch.tapCount));
    }
    if (!input.inputString().empty()) Line(t, "text " + EncodeWord(input.inputString()));
    for (std::size_t k = 0; k < held_.size(); ++k) {
        const auto key = static_cast<Key>(k);
        const std::string name(KeyName(key));
        const bool held = input.GetKey(key);
        // A key pressed and let go within one frame shows as down but not held, and gets both
        // lines at once.
        if (input.GetKeyDown(key)) {
            Line(t, "keydown " + name);
            if (!held) Line(t, "keyup " + name);
        } else if (held_[k] && !held) {
            Line(t, "keyup " + name);
        }
        // Updated last, since the release test above needs the state of the frame before.
        held_[k] = held;
    }
}

// Flushed here so the ending reaches the file without waiting for the recorder to be destroyed.
void SessionRecorder::Finish(double t) {
    Line(t, "quit");
    out_.flush();
}

}  // namespace dl::app
