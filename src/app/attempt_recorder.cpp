#include "app/attempt_recorder.hpp"

#include <type_traits>

#include "app/script.hpp"

namespace dl::app {

AttemptRecorder::AttemptRecorder() {
    // An hour of a window's play without growing mid-run.
    text_.reserve(1u << 20);
}

void AttemptRecorder::Line(double t, std::string_view action) {
    text_ += ExactNumber(t);
    text_ += ' ';
    text_ += action;
    text_ += '\n';
}

void AttemptRecorder::Store(const std::vector<PrefEntry>& entries) {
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

void AttemptRecorder::Step(double frameStart, double step) {
    if (step == lastStep_) return;
    lastStep_ = step;
    Line(frameStart, "step " + ExactNumber(step));
}

void AttemptRecorder::Action(double t, std::string_view action) { Line(t, action); }

void AttemptRecorder::Input(double t, const dl::Input& input) {
    const glm::vec2 p = input.mousePosition();
    const bool down = input.GetMouseButtonDown(0), up = input.GetMouseButtonUp(0);
    if (down || up || p != pointer_) {
        const std::string at = ExactNumber(p.x) + " " + ExactNumber(p.y);
        // Both edges in one frame: their order shows in whether the button is held afterwards.
        if (down && up && input.GetMouseButton(0)) {
            Line(t, "up " + at);
            Line(t, "down " + at);
        } else {
            if (down) Line(t, "down " + at);
            if (up) Line(t, "up " + at);
        }
        if (!down && !up) Line(t, "move " + at);
    }
    pointer_ = p;
    for (int i = 0; i < input.touchCount(); ++i) {
        const Touch& touch = input.GetTouch(i);
        if (touch.phase != TouchPhase::Began) continue;
        Line(t, "touch " + ExactNumber(touch.position.x) + " " + ExactNumber(touch.position.y) +
                    " " + std::to_string(touch.tapCount));
    }
    if (!input.inputString().empty()) Line(t, "text " + EncodeWord(input.inputString()));
    for (std::size_t k = 0; k < held_.size(); ++k) {
        const auto key = static_cast<Key>(k);
        const bool held = input.GetKey(key);
        if (input.GetKeyDown(key)) {
            Line(t, "keydown " + std::string(KeyName(key)));
            if (!held) Line(t, "keyup " + std::string(KeyName(key)));
        } else if (held_[k] && !held) {
            Line(t, "keyup " + std::string(KeyName(key)));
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
