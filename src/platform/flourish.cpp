/*
 * Keeps a list of timed effects, each stamped on entry with a start on its own clock, game or real
 * time. Add is the way in and the place where finished entries are dropped; Showing picks out
 * those whose time span covers the present and leaves the list as it is. Celebrate and CountTo
 * build ready-made entries and hand them to the first live list, setting its reducedMotion before
 * Add reads it.
 */
#include "platform/flourish.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/engine.hpp"
#include "platform/time.hpp"
#include "platform/ui.hpp"

namespace dl {

bool Flourishes::Moves(FlourishKind kind) noexcept {
    switch (kind) {
        case FlourishKind::Banner:
        case FlourishKind::Blink:
            return false;
        // A kind not named above counts as movement, so reduced motion leaves it out.
        default:
            return true;
    }
}

bool Flourishes::Add(Flourish f, float delay) {
    const Time& time = engine().time();
    auto now = [&time](const Flourish& e) {
        return e.realTime ? time.realtimeSinceStartup() : time.time();
    };
    // Each entry is measured on its own clock, so one on game time stays while that clock stands
    // still. A delayed entry has its start ahead of now and stays too.
    std::erase_if(list_, [&](const Flourish& e) { return e.start + e.seconds < now(e); });
    if (reducedMotion && Moves(f.kind)) return false;
    // One banner at a time: the new one replaces what is showing.
    if (f.kind == FlourishKind::Banner)
        std::erase_if(list_, [](const Flourish& e) { return e.kind == FlourishKind::Banner; });
    f.start = now(f) + delay;
    // Full (a burst of coins under a magnet): the oldest goes.
    if (list_.size() >= kRoom) list_.erase(list_.begin());
    list_.push_back(f);
    return true;
}

void Flourishes::Cancel(FlourishKind kind, const GameObject* target) {
    std::erase_if(list_,
                  [&](const Flourish& e) { return e.kind == kind && e.target.get() == target; });
}

void Flourishes::Celebrate(Engine& engine, std::string_view title, std::string_view line,
                           bool reducedMotion) {
    for (Flourishes* list : engine.Live<Flourishes>()) {
        list->reducedMotion = reducedMotion;
        Flourish banner;
        banner.kind = FlourishKind::Banner;
        banner.at = {288.0f, 780.0f};
        banner.title = title;
        banner.line = line;
        banner.color = {1.0f, 0.84f, 0.2f, 1.0f};
        banner.seconds = 1.6f;
        banner.realTime = true;
        list->Add(banner);
        Flourish confetti;
        confetti.kind = FlourishKind::Confetti;
        confetti.at = {288.0f, 1024.0f};
        confetti.seconds = 1.6f;
        confetti.realTime = true;
        list->Add(confetti);
        return;
    }
}

std::optional<std::int64_t> Flourishes::Number(std::string_view text) noexcept {
    std::int64_t n = 0;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, n);
    // The whole text has to be digits with at most a leading minus: "12x" stops before the end,
    // and a number too large for 64 bits sets ec.
    if (text.empty() || ec != std::errc() || at != end) return std::nullopt;
    return n;
}

std::int64_t Flourishes::Counted(std::int64_t from, std::int64_t to, float age,
                                 float seconds) noexcept {
    if (seconds <= 0.0f || age >= seconds) return to;
    if (age <= 0.0f) return from;
    const double t = static_cast<double>(age) / static_cast<double>(seconds);
    // Cubic easing out: halfway through, t is 0.5 and eased is 0.875, so a count from 0 to 800
    // shows 700, and one from 800 to 0 shows 100.
    const double eased = 1.0 - (1.0 - t) * (1.0 - t) * (1.0 - t);
    return from + static_cast<std::int64_t>(std::llround(static_cast<double>(to - from) * eased));
}

void Flourishes::CountTo(Text& text, std::string_view value, bool reducedMotion) {
    const GameObject& object = text.gameObject();
    std::optional<std::int64_t> shown = Number(text.text());
    ShortText shownText{std::string_view(text.text())};
    Flourishes* list = nullptr;
    for (Flourishes* l : text.engine().Live<Flourishes>()) {
        list = l;
        break;
    }
    if (list) {
        // A count still going on starts the new one from the number it shows now.
        const double now = text.engine().time().realtimeSinceStartup();
        for (const Flourish& f : list->all()) {
            const double age = now - f.start;
            // Finished counts can linger until the next Add, hence the age test. The text already
            // holds a running count's final number, so a mismatch with `to` means it was set to
            // something else since, and that number is the start instead.
            if (f.kind != FlourishKind::Count || f.target.get() != &object || age < 0 ||
                age >= f.seconds || shown != f.to)
                continue;
            shown = Counted(f.from, f.to, static_cast<float>(age), f.seconds);
            // Still at its first number, the count keeps the wording it began with, such as "00",
            // which digits made from the number would lose.
            if (*shown == f.from) {
                shownText = f.title;
            } else {
                std::array<char, 24> digits{};
                const char* end =
                    std::to_chars(digits.data(), digits.data() + digits.size(), *shown).ptr;
                shownText =
                    std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data()));
            }
            break;
        }
        // The old count ends only after its current number has been taken, and even if no new one
        // follows.
        list->Cancel(FlourishKind::Count, &object);
    }
    text.SetText(value);
    const std::optional<std::int64_t> next = Number(value);
    // The text is already set, so leaving here just means no count is drawn. Under reduced motion
    // Add turns the count away, with the same result.
    if (!list || !shown || !next || *shown == *next || !object.activeInHierarchy()) return;
    list->reducedMotion = reducedMotion;
    Flourish count;
    count.kind = FlourishKind::Count;
    count.target = object.ref();
    count.from = *shown;
    count.to = *next;
    count.title = shownText;
    count.seconds = kCountSeconds;
    count.realTime = true;
    list->Add(count);
}

// The pointers lead into the list itself, so they are good only until the next Add or Cancel. The
// end of the span is excluded: an entry of 0.6 seconds is gone at age 0.6.
std::vector<std::pair<const Flourish*, float>> Flourishes::Showing(const Time& time) const {
    std::vector<std::pair<const Flourish*, float>> out;
    for (const Flourish& f : list_) {
        const double now = f.realTime ? time.realtimeSinceStartup() : time.time();
        if (f.start <= now && now < f.start + f.seconds)
            out.emplace_back(&f, static_cast<float>(now - f.start));
    }
    return out;
}

}  // namespace dl
