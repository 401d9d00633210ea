#include "bot/planner.hpp"

#include <array>
#include <cmath>

#include "bot/escape.hpp"

namespace dl::bot {

namespace {

constexpr float kCrash = -100000.0f;
constexpr float kPerFrameAlive = 100.0f;  // a crash later beats a crash sooner
// Alive at the end of the plan with no way on beyond it: worse than any way that goes on, better
// than a crash within the plan.
constexpr float kDeadEnd = -60000.0f;
constexpr std::array<Command, 5> kCommands{Command::None, Command::Down, Command::Left,
                                           Command::Right, Command::Up};

// What a stroke costs, so the bot does not play for nothing. Rolling is cheaper than jumping, so
// it rolls under what it could also jump.
float Cost(Command c) {
    switch (c) {
        case Command::None:
            return 0.0f;
        case Command::Left:
        case Command::Right:
            return 1.5f;
        case Command::Up:
            return 2.5f;
        case Command::Down:
            return 2.0f;
    }
    return 0.0f;
}

std::uint64_t Mix(std::uint64_t h, std::int64_t v) {
    return h ^ (static_cast<std::uint64_t>(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

std::int64_t Q(float v, float unit) { return static_cast<std::int64_t>(std::lround(v / unit)); }

}  // namespace

std::uint64_t Planner::Key(const RunnerState& s, int decision) const {
    std::uint64_t h = static_cast<std::uint64_t>(decision);
    h = Mix(h, s.lane);
    h = Mix(h, Q(s.x, 0.25f));
    h = Mix(h, Q(s.y, 0.25f));
    h = Mix(h, Q(s.vy, 2.0f));
    h = Mix(h, Q(s.rolling ? s.rollLeft : -1.0f, 0.1f));
    h = Mix(h, (s.grounded ? 1 : 0) | (s.fastDrop ? 2 : 0) | (s.hasJumped ? 4 : 0) |
                   (s.flying ? 8 : 0) | (s.jumpJustPressed ? 16 : 0));
    return h;
}

Planner::Step Planner::Advance(RunnerState s, Command c, int decision, int framesSoFar) const {
    Step out;
    out.gained = -Cost(c);
    out.frames = framesSoFar;
    const int frames = options_.FramesOf(decision);
    for (int f = 0; f < frames; ++f) {
        // The stroke must come when the runner can act on it, or it is not a way to play.
        if (f == options_.delayFrames && c != Command::None && !model_->Apply(s, c)) {
            out.possible = false;
            return out;
        }
        const StepResult r = model_->Step(s, options_.dt);
        ++out.frames;
        out.gained += r.prizes;
        if (r.crashed) {
            out.crashed = true;
            break;
        }
    }
    out.state = s;
    return out;
}

Planner::Outcome Planner::Evaluate(const Step& step, int nextDecision) {
    Outcome o;
    if (step.crashed) {
        o = {kCrash + kPerFrameAlive * static_cast<float>(step.frames), step.frames, false};
    } else {
        o = Search(step.state, nextDecision, step.frames);
    }
    o.value += step.gained;
    return o;
}

float Planner::DeadEnd(const RunnerState& s) {
    const float floor = model_->Floor(s.x, s.z, s.z, s.y + 1.0f);
    const bool onRoof = floor > 3.0f;
    const std::uint64_t key =
        Mix(Mix(static_cast<std::uint64_t>(s.lane), onRoof ? 1 : 0), Q(s.z, 3.0f));
    if (const float* known = deadEnds_.Find(key)) return *known;
    const float way = WayAhead(model_->view(), s.lane, onRoof, s.z, options_.wayAhead);
    const float missing = 1.0f - way / options_.wayAhead;
    deadEnds_.Put(key, missing);
    return missing;
}

Planner::Outcome Planner::Search(const RunnerState& s, int decision, int framesSoFar) {
    if (decision >= options_.decisions() || tried_ >= options_.budget) {
        // Alive as far as it can foresee in detail; then the way on beyond, and the middle lane,
        // which leaves two ways out.
        const float deadEnd = s.flying || s.hoverboard ? 0.0f : DeadEnd(s);
        return {kDeadEnd * deadEnd + (s.lane == 1 ? 1.0f : 0.0f), framesSoFar, deadEnd <= 0.0f};
    }
    const std::uint64_t key = Key(s, decision);
    if (const Outcome* known = memo_.Find(key)) return *known;
    Outcome best{kCrash * 2.0f, 0, false, Command::None};
    for (const Command c : kCommands) {
        if (!model_->CanApply(s, c) || !model_->Worthwhile(s, c)) continue;
        // A fast drop is a matter of the next moments; further out it only multiplies the ways.
        if (c == Command::Down && !s.grounded && decision >= options_.fineDecisions) continue;
        ++tried_;
        const Step step = Advance(s, c, decision, framesSoFar);
        if (!step.possible) continue;
        const Outcome o = Evaluate(step, decision + 1);
        if (o.value > best.value) {
            best = o;
            best.best = c;
        }
    }
    memo_.Put(key, best);
    return best;
}

Plan Planner::Choose(const RunnerState& start, const RunnerModel& model,
                     const PlanOptions& options) {
    model_ = &model;
    options_ = options;
    tried_ = 0;
    memo_.Clear();
    deadEnds_.Clear();
    Plan plan;
    float bestValue = kCrash * 4.0f;
    for (const Command c : kCommands) {
        if (!model.CanApply(start, c) || !model.Worthwhile(start, c)) continue;
        const Step step = Advance(start, c, 0, 0);
        if (!step.possible) continue;
        const Outcome o = Evaluate(step, 1);
        if (o.value > bestValue) {
            bestValue = o.value;
            plan.first = c;
            plan.survives = o.survives;
            plan.framesAlive = o.framesAlive;
            plan.value = o.value;
        }
    }
    plan.tried = tried_;
    Follow(plan, start);
    return plan;
}

void Planner::Follow(Plan& plan, RunnerState s) const {
    plan.decisions = 0;
    int frames = 0;
    for (int d = 0; d < options_.decisions() && d < kMaxDecisions; ++d) {
        Command c = plan.first;
        if (d > 0) {
            const Outcome* known = memo_.Find(Key(s, d));
            if (!known) break;
            c = known->best;
        }
        const Step step = Advance(s, c, d, frames);
        if (!step.possible) break;
        plan.commands[static_cast<std::size_t>(plan.decisions++)] = c;
        if (step.crashed) break;
        s = step.state;
        frames = step.frames;
    }
}

}  // namespace dl::bot
