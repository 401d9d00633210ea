#include "platform/flourish.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/time.hpp"

namespace dl {

bool Flourishes::Moves(FlourishKind kind) noexcept {
    switch (kind) {
        case FlourishKind::Banner:
        case FlourishKind::Blink:
            return false;
        default:
            return true;
    }
}

bool Flourishes::Add(Flourish f, float delay) {
    const Time& time = engine().time();
    auto now = [&time](const Flourish& e) {
        return e.realTime ? time.realtimeSinceStartup() : time.time();
    };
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
