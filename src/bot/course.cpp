#include "bot/course.hpp"

#include <cmath>

namespace dl::bot {

namespace {
// Room for the longest plan: every decision at the longest spacing.
constexpr std::size_t kMostFrames = 1024;
}  // namespace

Course::Course() : states_(kMostFrames + 1), strokes_(kMostFrames) {}

void Course::Set(const Plan& plan, const RunnerState& start, const RunnerModel& model,
                 const PlanOptions& options, std::int64_t frame) {
    start_ = frame;
    frames_ = 0;
    crashes_ = false;
    RunnerState s = start;
    states_[0] = s;
    for (int d = 0; d < plan.decisions; ++d) {
        const Command c = plan.commands[static_cast<std::size_t>(d)];
        const int frames = options.FramesOf(d);
        for (int f = 0; f < frames; ++f) {
            if (static_cast<std::size_t>(frames_) >= kMostFrames) return;
            const auto at = static_cast<std::size_t>(frames_);
            strokes_[at] = f == 0 ? c : Command::None;
            const bool acts = f == options.delayFrames && c != Command::None;
            if (acts && !model.Apply(s, c)) {
                // The plan's stroke cannot act: the way ends here.
                strokes_[at - static_cast<std::size_t>(f)] = Command::None;
                return;
            }
            // The game has taken the stroke in by the start of this frame.
            if (acts) states_[at] = s;
            const StepResult r = model.Step(s, options.dt);
            states_[at + 1] = s;
            ++frames_;
            if (r.crashed) {
                crashes_ = true;
                return;
            }
        }
    }
}

void Course::Shift(glm::vec3 by) noexcept {
    for (int i = 0; i <= frames_; ++i) {
        RunnerState& s = states_[static_cast<std::size_t>(i)];
        s.x += by.x;
        s.y += by.y;
        s.z += by.z;
    }
}

int Course::Left(std::int64_t frame) const noexcept {
    const std::int64_t left = start_ + frames_ - frame;
    return left > 0 && frame >= start_ ? static_cast<int>(left) : 0;
}

Command Course::StrokeAt(std::int64_t frame) const noexcept {
    if (frame < start_ || frame >= start_ + frames_) return Command::None;
    return strokes_[static_cast<std::size_t>(frame - start_)];
}

Hint Course::HintFrom(std::int64_t frame, const PlanOptions& options) const noexcept {
    Hint hint{};
    std::int64_t at = frame;
    for (int d = 0; d < options.decisions() && d < kMaxDecisions; ++d) {
        hint[static_cast<std::size_t>(d)] = StrokeAt(at);
        at += options.FramesOf(d);
    }
    return hint;
}

const RunnerState* Course::Expected(std::int64_t frame) const noexcept {
    if (frame < start_ || frame > start_ + frames_ || frames_ == 0) return nullptr;
    return &states_[static_cast<std::size_t>(frame - start_)];
}

// A roll the game keeps up longer than the plan has it only spares the runner a large barricade
// the plan already keeps clear of; the other way round the plan counts on a roll it does not get.
bool Course::Matches(std::int64_t frame, const RunnerState& actual,
                     const CourseTolerance& tolerance) const noexcept {
    const RunnerState* e = Expected(frame);
    if (!e) return false;
    return std::abs(e->x - actual.x) <= tolerance.x && std::abs(e->y - actual.y) <= tolerance.y &&
           std::abs(e->z - actual.z) <= tolerance.z && e->lane == actual.lane &&
           (actual.rolling || !e->rolling) && e->flying == actual.flying &&
           e->hoverboard == actual.hoverboard;
}

}  // namespace dl::bot
