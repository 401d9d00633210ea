#include "app/attempt_recorder.hpp"

#include <charconv>
#include <type_traits>

#include "app/script.hpp"
#include "app/session_recorder.hpp"

namespace dl::app {

AttemptRecorder::AttemptRecorder() {
    // An hour of a window's play without growing mid-run.
    text_.reserve(1u << 20);
}

namespace {

constexpr std::size_t kTextPiece = 256;

// Numbers as ExactNumber writes them, appended in place: a frame's lines take nothing from the
// heap once the text's room is reserved.
template <class T>
void Append(std::string& out, T value) {
#if defined(__cpp_lib_to_chars)
    char text[40];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    if (ec == std::errc{}) {
        out.append(text, end);
        return;
    }
#endif
    out += ExactNumber(value);
}

}  // namespace

void AttemptRecorder::Line(double t, std::string_view action) {
    Begin(t);
    text_ += action;
    text_ += '\n';
}

void AttemptRecorder::Begin(double t) {
    Append(text_, t);
    text_ += ' ';
}

void AttemptRecorder::Point(double t, std::string_view action, glm::vec2 p) {
    Begin(t);
    text_ += action;
    text_ += ' ';
    Append(text_, p.x);
    text_ += ' ';
    Append(text_, p.y);
    text_ += '\n';
}

void AttemptRecorder::KeyLine(double t, std::string_view action, Key key) {
    Begin(t);
    text_ += action;
    text_ += ' ';
    text_ += KeyName(key);
    text_ += '\n';
}

void AttemptRecorder::Store(const std::vector<PrefEntry>& entries) {
    Line(0.0, "store");
    for (const PrefEntry& e : entries) {
        Line(0.0, StoreLine(e));
    }
}

void AttemptRecorder::Step(double frameStart, double step) {
    if (step == lastStep_) return;
    lastStep_ = step;
    Begin(frameStart);
    text_ += "step ";
    Append(text_, step);
    text_ += '\n';
}

void AttemptRecorder::Action(double t, std::string_view action) { Line(t, action); }

void AttemptRecorder::Input(double t, const dl::Input& input) {
    const glm::vec2 p = input.mousePosition();
    const bool down = input.GetMouseButtonDown(0), up = input.GetMouseButtonUp(0);
    // Both edges in one frame: their order shows in whether the button is held afterwards.
    if (down && up && input.GetMouseButton(0)) {
        Point(t, "up", p);
        Point(t, "down", p);
    } else {
        if (down) Point(t, "down", p);
        if (up) Point(t, "up", p);
    }
    if (!down && !up && p != pointer_) Point(t, "move", p);
    pointer_ = p;
    for (int i = 0; i < input.touchCount(); ++i) {
        const Touch& touch = input.GetTouch(i);
        if (touch.phase != TouchPhase::Began) continue;
        Point(t, "touch", touch.position);
        text_.pop_back();
        text_ += ' ';
        text_ += std::to_string(touch.tapCount);
        text_ += '\n';
    }
    // Typed text in pieces that keep each line short (a script's line holds 1024 bytes, and an
    // encoded byte may take three).
    const std::string_view typed = input.inputString();
    for (std::size_t at = 0; at < typed.size(); at += kTextPiece)
        Line(t, "text " + EncodeWord(typed.substr(at, kTextPiece)));
    for (std::size_t k = 0; k < held_.size(); ++k) {
        const auto key = static_cast<Key>(k);
        const bool held = input.GetKey(key);
        if (input.GetKeyDown(key)) {
            KeyLine(t, "keydown", key);
            if (!held) KeyLine(t, "keyup", key);
        } else if (held_[k] && !held) {
            KeyLine(t, "keyup", key);
        }
        held_[k] = held;
    }
}

std::string AttemptRecorder::Cut(double t) const {
    std::string out = text_;
    out += ExactNumber(t);
    out += " quit\n";
    return out;
}

}  // namespace dl::app
