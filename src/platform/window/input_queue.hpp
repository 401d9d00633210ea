#pragma once
// Window events waiting to become the game's input. The window pushes them as they arrive; before
// each frame Apply hands over as many as that frame can hold: a press and a release that arrive
// within one frame reach the game on two frames, so it sees both edges, as a phone delivers them.
// A second click close in time and place to the first is a double tap.
#include <bitset>
#include <deque>
#include <glm/vec2.hpp>
#include <string>

#include "platform/input.hpp"

namespace dl {

struct WindowEvent {
    enum class Kind : std::uint8_t { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, Text };
    Kind kind = Kind::PointerMove;
    glm::vec2 position{0.0f};  // reference units
    Key key = Key::Space;
    double time = 0.0;       // seconds, the window's clock
    char32_t codepoint = 0;  // Text: one typed character
};

// Appends the UTF-8 form of one code point (nothing for one out of range).
void AppendUtf8(char32_t c, std::string& out);

class InputQueue {
  public:
    static constexpr double kDoubleClickSeconds = 0.35;
    static constexpr float kDoubleClickDistance = 40.0f;  // reference units

    void Push(const WindowEvent& e) { pending_.push_back(e); }
    void Apply(Input& input);
    [[nodiscard]] std::size_t pending() const noexcept { return pending_.size(); }

  private:
    std::deque<WindowEvent> pending_;
    double lastPressTime_ = -1e9;
    glm::vec2 lastPressPos_{0.0f};
    bool ignoreUp_ = false;  // the press fell on the bars beside the picture
    std::string text_;       // reused for each typed character
};

}  // namespace dl
