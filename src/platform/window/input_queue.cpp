/*
 * Drains queued window events into the game's input, front to back. The drain stops at the first
 * event that would give the pointer or one key a second edge in the same call; that event and all
 * behind it stay queued, so their order holds and the next call resumes there. The edge marks live
 * for one call, while the last press and the flag for a swallowed release carry over between
 * calls.
 */
#include "platform/window/input_queue.hpp"

#include <glm/geometric.hpp>

#include "platform/window/letterbox.hpp"

namespace dl {

void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC takes this branch and becomes 0xE2 0x82 0xAC: its top 4 bits, middle 6 and low 6,
        // each behind its marker bits.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void InputQueue::Apply(Input& input) {
    bool pointerEdge = false;
    std::bitset<static_cast<std::size_t>(Key::Count)> keyEdge;
    while (!pending_.empty()) {
        const WindowEvent& e = pending_.front();
        const auto k = static_cast<std::size_t>(e.key);
        switch (e.kind) {
            case WindowEvent::Kind::PointerMove:
                input.PointerMove(e.position);
                break;
            case WindowEvent::Kind::PointerDown: {
                if (pointerEdge) return;
                if (!InsideReference(e.position)) {
                    // The release that belongs to this press is dropped too, or the game would get
                    // an up without a down.
                    ignoreUp_ = true;
                    break;
                }
                pointerEdge = true;
                // Presses at 1.0, 1.2 and 1.4 s on one spot count as 1, 2 and 1 taps: the second
                // resets the stored time to -1e9, which puts the third far outside 0.35 s.
                const bool twice = e.time - lastPressTime_ <= kDoubleClickSeconds &&
                                   glm::distance(e.position, lastPressPos_) <= kDoubleClickDistance;
                input.PointerDown(e.position);
                input.AddTouch({e.position, TouchPhase::Began, twice ? 2 : 1});
                // A third quick click starts a new pair rather than another double tap.
                lastPressTime_ = twice ? -1e9 : e.time;
                lastPressPos_ = e.position;
                break;
            }
            case WindowEvent::Kind::PointerUp:
                if (ignoreUp_) {
                    ignoreUp_ = false;
                    break;
                }
                if (pointerEdge) return;
                pointerEdge = true;
                input.PointerUp(e.position);
                break;
            case WindowEvent::Kind::KeyDown:
                // Edges are marked per key, so different keys can change in one call.
                if (keyEdge[k]) return;
                keyEdge[k] = true;
                input.KeyDown(e.key);
                break;
            case WindowEvent::Kind::KeyUp:
                if (keyEdge[k]) return;
                keyEdge[k] = true;
                input.KeyUp(e.key);
                break;
            case WindowEvent::Kind::Text:
                // Typed text keeps its order within the frame; several characters may come at
                // once (a fast typist, a paste).
                AppendUtf8(e.codepoint, text_);
                input.AddText(text_);
                text_.clear();
                break;
        }
        pending_.pop_front();
    }
}

}  // namespace dl
