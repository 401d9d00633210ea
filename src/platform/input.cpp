/*
 * Translates between key names and Key values, and records pointer and key events for the frame.
 * The name tables are indexed by enum value, so their order must follow Key. BeginFrame clears
 * what lasts one frame and has to run before that frame's events are fed in, or they would be
 * lost.
 */
#include "platform/input.hpp"

#include <cctype>
#include <string>

namespace dl {

namespace {
constexpr std::string_view kNamedKeys[] = {"space", "escape", "left",      "right", "up",
                                           "down",  "f12",    "backspace", "enter"};
constexpr std::size_t kNamedCount = std::size(kNamedKeys);
// The developer aids' keys, after the letters.
constexpr std::string_view kDevKeys[] = {"f1", "f2", "f11"};
constexpr auto kFirstDev = static_cast<std::size_t>(Key::F1);
// A developer key added to the enum without a name here stops the build.
static_assert(kFirstDev + std::size(kDevKeys) == static_cast<std::size_t>(Key::PadUp));
constexpr std::string_view kPadKeys[] = {"pad-up", "pad-down", "pad-left", "pad-right",
                                         "pad-a",  "pad-b",    "pad-x",    "pad-start"};
static_assert(std::size(kPadKeys) ==
              static_cast<std::size_t>(Key::Count) - static_cast<std::size_t>(Key::PadUp));
}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
    std::string lower(name);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (std::size_t i = 0; i < kNamedCount; ++i) {
        if (lower == kNamedKeys[i]) return static_cast<Key>(i);
    }
    for (std::size_t i = 0; i < std::size(kDevKeys); ++i) {
        if (lower == kDevKeys[i]) return static_cast<Key>(kFirstDev + i);
    }
    for (std::size_t i = 0; i < std::size(kPadKeys); ++i) {
        if (lower == kPadKeys[i]) return static_cast<Key>(static_cast<std::size_t>(Key::PadUp) + i);
    }
    // A single letter is an offset from A: "c" gives Key::A + 2.
    if (lower.size() == 1 && lower[0] >= 'a' && lower[0] <= 'z') {
        return static_cast<Key>(static_cast<std::size_t>(Key::A) +
                                static_cast<std::size_t>(lower[0] - 'a'));
    }
    return std::nullopt;
}

std::string_view KeyName(Key key) {
    // Static, so the returned view stays valid after the call.
    static const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    const auto i = static_cast<std::size_t>(key);
    if (i < kNamedCount) return kNamedKeys[i];
    if (i >= kFirstDev && i - kFirstDev < std::size(kDevKeys)) return kDevKeys[i - kFirstDev];
    if (IsGamepadKey(key)) return kPadKeys[i - static_cast<std::size_t>(Key::PadUp)];
    // The named keys have already returned, so the subtraction cannot go below A.
    if (key <= Key::Z)
        return std::string_view(letters).substr(i - static_cast<std::size_t>(Key::A), 1);
    return "unknown";
}

// Held keys, pointerHeld_ and the pointer position carry over until an event changes them.
void Input::BeginFrame() {
    pointerDown_ = false;
    pointerUp_ = false;
    touches_.clear();
    text_.clear();
    down_.fill(false);
}

void Input::PointerDown(glm::vec2 position) {
    pointer_ = position;
    pointerDown_ = true;
    pointerHeld_ = true;
}

void Input::PointerUp(glm::vec2 position) {
    pointer_ = position;
    pointerUp_ = true;
    pointerHeld_ = false;
}

void Input::KeyDown(Key key) {
    down_[Index(key)] = true;
    held_[Index(key)] = true;
}

// down_ stays set, so a key pressed and released within one frame still counts as pressed in it.
void Input::KeyUp(Key key) { held_[Index(key)] = false; }

}  // namespace dl
