#pragma once
// Short-lived feedback drawn over the interface: a word banner, sparkles, a counter's pop, a
// timer bar's blink, a flash, a burst, confetti. The game adds one when something happens (a coin,
// a power-up, a crash, a purchase); only drawing reads them, from game time, so a headless run
// keeps nothing but the list and nothing of it reaches the game's state or its trace. Those of the
// run follow game time (they stand still while it is paused); a purchase's or a gift's follow real
// time, since the store opens over a paused run. A balance's counter counts to its new number the
// same way: its text holds the new number at once, and only what is drawn counts.
#include <algorithm>
#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/component.hpp"
#include "platform/game_object.hpp"

namespace dl {

class Engine;
class Text;
class Time;

enum class FlourishKind {
    Banner,    // a title and a line under it, across the screen at `at`
    Sparkle,   // specks flying out of `at`
    Pop,       // `target`'s text swells and settles
    Blink,     // `target` flickers (a timer bar about to run out)
    Flash,     // the whole screen flashes `color` and fades
    Burst,     // a ring of specks from `at`
    Confetti,  // bits falling from above `at`
    Count,     // `target`'s text is drawn counting from `from` (shown as `title`) to `to`
};

// A banner's words, kept in place: starting a flourish mid-run takes nothing from the heap.
class ShortText {
  public:
    static constexpr std::size_t kCapacity = 47;
    ShortText() = default;
    ShortText(std::string_view text) { assign(text); }  // NOLINT: words given as they are
    ShortText& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    [[nodiscard]] std::string_view view() const noexcept { return {text_.data(), size_}; }
    operator std::string_view() const noexcept { return view(); }  // NOLINT
    bool operator==(std::string_view other) const noexcept { return view() == other; }

  private:
    void assign(std::string_view text) noexcept {
        size_ = std::min(text.size(), kCapacity);
        std::copy_n(text.data(), size_, text_.data());
    }
    std::array<char, kCapacity + 1> text_{};
    std::size_t size_ = 0;
};

struct Flourish {
    FlourishKind kind = FlourishKind::Banner;
    ObjectRef target;
    glm::vec2 at{288.0f, 512.0f};  // reference units, origin bottom left
    ShortText title;               // at most ShortText::kCapacity bytes of each
    ShortText line;
    glm::vec4 color{1.0f};
    std::int64_t from = 0, to = 0;  // a count's numbers
    double start = 0.0;             // on its clock
    float seconds = 1.0f;
    bool realTime = false;  // Time::realtimeSinceStartup rather than game time
};

class Flourishes : public Component {
  public:
    using RegisteredAs = Flourishes;

    // Set from the player's comfort settings: what moves across the screen is left out, and the
    // banner appears without its swell.
    bool reducedMotion = false;

    // Whether a kind is movement that reduced motion leaves out.
    [[nodiscard]] static bool Moves(FlourishKind kind) noexcept;

    // Starts `f` now (or, with `delay`, that much game time later); false when reduced motion
    // leaves it out. Those that are over are dropped here.
    bool Add(Flourish f, float delay = 0.0f);
    // Ends the ones of that kind aimed at `target` (a blink whose power-up ended early).
    void Cancel(FlourishKind kind, const GameObject* target);
    // The ones showing now, each with its age in seconds.
    [[nodiscard]] std::vector<std::pair<const Flourish*, float>> Showing(const Time& time) const;
    [[nodiscard]] const std::vector<Flourish>& all() const noexcept { return list_; }

    // A purchase or a gift: a banner with confetti, on real time, in the scene's first list (none:
    // nothing). Confetti moves, so reduced motion keeps only the banner.
    static void Celebrate(Engine& engine, std::string_view title, std::string_view line,
                          bool reducedMotion);

    // How long a counter takes to count to a balance's new number (real time).
    static constexpr float kCountSeconds = 0.6f;
    // Sets `text` to `value` at once: whatever reads the text (a test, a screen reader, the pause
    // panel's copy) has the new number. While the text is on screen and showed another number,
    // what is drawn counts there from the number it showed, easing out over kCountSeconds, in
    // the scene's first list; reduced motion shows the new number at once.
    static void CountTo(Text& text, std::string_view value, bool reducedMotion);
    // The number a count from `from` to `to` shows `age` seconds into its `seconds`: quick at
    // first, slowing into the new number, which it reaches at the end.
    [[nodiscard]] static std::int64_t Counted(std::int64_t from, std::int64_t to, float age,
                                              float seconds) noexcept;
    // A counter's whole text as a number, if it is one ("00" is 0).
    [[nodiscard]] static std::optional<std::int64_t> Number(std::string_view text) noexcept;

    void Awake() override { list_.reserve(kRoom); }

  private:
    // More than ever show at once: the list never grows mid-run.
    static constexpr std::size_t kRoom = 32;
    std::vector<Flourish> list_;
};

}  // namespace dl
