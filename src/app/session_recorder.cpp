#include "app/session_recorder.hpp"

#include <cerrno>
#include <cstring>
#include <type_traits>

#include "app/script.hpp"

namespace dl::app {

namespace {

// Bytes of typed text per line: encoded, each may take three, and a line holds 1024.
constexpr std::size_t kTextPiece = 256;

}  // namespace

std::unique_ptr<SessionRecorder> SessionRecorder::Open(const std::string& path,
                                                       const std::vector<std::string>& header,
                                                       std::string* why) {
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (!out) {
        if (why) *why = path + ": cannot be written (" + std::strerror(errno) + ")";
        return nullptr;
    }
    std::unique_ptr<SessionRecorder> record(new SessionRecorder(out, path));
    for (std::string line : header) {
        // A path given with a line break in it must not end the comment.
        for (char& c : line) {
            if (c == '\n' || c == '\r') c = ' ';
        }
        record->Write("# " + line + "\n");
    }
    return record;
}

SessionRecorder::~SessionRecorder() {
    if (out_) std::fclose(out_);
}

void SessionRecorder::Fail() {
    // The first error is the one that tells; the file is left as far as it got.
    if (failure_.empty()) failure_ = errno != 0 ? std::strerror(errno) : "the write failed";
}

void SessionRecorder::Write(std::string_view text) {
    if (!out_ || !failure_.empty()) return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), out_) != text.size()) Fail();
}

void SessionRecorder::Line(double t, std::string_view action) {
    std::string line = ExactNumber(t);
    line += ' ';
    line += action;
    line += '\n';
    Write(line);
}

std::string StoreLine(const PrefEntry& e) {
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
    return line;
}

void SessionRecorder::Store(const std::vector<PrefEntry>& entries) {
    // Even an empty store is written: the replay must not start from whatever --save holds.
    Line(0.0, "store");
    for (const PrefEntry& e : entries) {
        Line(0.0, StoreLine(e));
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
        Line(t, "up " + at);
        Line(t, "down " + at);
    } else {
        if (down) Line(t, "down " + at);
        if (up) Line(t, "up " + at);
    }
    if (!down && !up && p != pointer_) Line(t, "move " + at);
    pointer_ = p;
    for (int i = 0; i < input.touchCount(); ++i) {
        const Touch& touch = input.GetTouch(i);
        if (touch.phase != TouchPhase::Began) continue;
        Line(t, "touch " + ExactNumber(touch.position.x) + " " + ExactNumber(touch.position.y) +
                    " " + std::to_string(touch.tapCount));
    }
    // Typed text in pieces that keep each line short; the pieces add up again as they are fed.
    const std::string_view typed = input.inputString();
    for (std::size_t at = 0; at < typed.size(); at += kTextPiece)
        Line(t, "text " + EncodeWord(typed.substr(at, kTextPiece)));
    for (std::size_t k = 0; k < held_.size(); ++k) {
        const auto key = static_cast<Key>(k);
        const std::string name(KeyName(key));
        const bool held = input.GetKey(key);
        if (input.GetKeyDown(key)) {
            Line(t, "keydown " + name);
            if (!held) Line(t, "keyup " + name);
        } else if (held_[k] && !held) {
            Line(t, "keyup " + name);
        }
        held_[k] = held;
    }
}

bool SessionRecorder::Finish(double t) {
    Line(t, "quit");
    if (!out_) return failure_.empty();
    errno = 0;
    if (std::fflush(out_) != 0) Fail();
    errno = 0;
    if (std::fclose(out_) != 0) Fail();
    out_ = nullptr;
    return failure_.empty();
}

}  // namespace dl::app
