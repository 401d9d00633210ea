#include "bot/planner.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "bot/escape.hpp"

namespace dl::bot {

namespace {

constexpr float kCrash = -100000.0f;
constexpr float kPerFrameAlive = 100.0f;  // a crash later beats a crash sooner
// Alive at the end of the plan with no way on beyond it: worse than any way that goes on, better
// than a crash within the plan.
constexpr float kDeadEnd = -60000.0f;
// The middle lane leaves two ways out.
constexpr float kMiddleLane = 1.0f;
// Past how far a decision's frames can reach, for rounding.
constexpr float kReachSlack = 0.05f;
// Worth more than this, a way goes all the way through the plan and on beyond it.
constexpr float kWayThrough = kDeadEnd * 0.02f;
constexpr float kSlack = 0.25f;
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

// To the nearest step of `unit`, halves away from zero (as lround, without the call).
std::int64_t Q(float v, float unit) {
    const float steps = v / unit;
    return static_cast<std::int64_t>(steps + (steps < 0.0f ? -0.5f : 0.5f));
}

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

Planner::Step Planner::Advance(RunnerState s, Command c, int decision, int framesSoFar) {
    Step out;
    out.gained = -Cost(c);
    out.frames = framesSoFar;
    const int frames = options_.FramesOf(decision);
    // What the decision's frames may meet, gathered once for all of them: from where the runner
    // is to the lanes it may head for, and as far on as it can run in them.
    const int toLane =
        std::clamp(s.lane + (c == Command::Right ? 1 : 0) - (c == Command::Left ? 1 : 0), 0, 2);
    const std::array<float, 3>& laneX = model_->tuning().laneX;
    const float x0 = std::min({s.x, laneX[static_cast<std::size_t>(std::min(s.lane, toLane))]});
    const float x1 = std::max({s.x, laneX[static_cast<std::size_t>(std::max(s.lane, toLane))]});
    const float seconds = options_.dt * static_cast<float>(frames);
    const float fastest =
        std::max(s.vz, s.boost * (s.speed + model_->tuning().acceleration * seconds));
    RunnerModel::Near near;
    model_->Gather(x0, x1, s.z, s.z + fastest * seconds + kReachSlack, near);
    for (int f = 0; f < frames; ++f) {
        // The stroke must come when the runner can act on it, or it is not a way to play.
        if (f == options_.delayFrames && c != Command::None && !model_->Apply(s, c)) {
            out.possible = false;
            return out;
        }
        const StepResult r = model_->Step(s, options_.dt, near);
        ++steps_;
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

Planner::Outcome Planner::Horizon(const RunnerState& s, int framesSoFar) {
    // Alive as far as it can foresee in detail; then the way on beyond, and the middle lane,
    // which leaves two ways out.
    const float deadEnd = s.flying || s.hoverboard ? 0.0f : DeadEnd(s);
    return {kDeadEnd * deadEnd + (s.lane == 1 ? kMiddleLane : 0.0f), framesSoFar, deadEnd <= 0.0f,
            Command::None, true};
}

Planner::Outcome Planner::Search(const RunnerState& s, int decision, int framesSoFar, float need) {
    if (decision >= options_.decisions() || tried_ >= options_.budget)
        return Horizon(s, framesSoFar);
    // Short of `need`: no way on from here is worth more than need, give or take the slack.
    const Outcome shortOf{need, framesSoFar, false, Command::None, false};
    const std::uint64_t key = Key(s, decision);
    if (const Outcome* known = memo_.Find(key)) {
        if (known->exact) return *known;
        // Searched before against a need no higher, and short of it.
        if (known->value <= need) return shortOf;
    }
    // With a way through in hand, the search for more prizes has a budget of its own.
    if (need > kWayThrough && steps_ >= options_.prizeBudget) return shortOf;
    // No way on from here can gather more than this: if that is not enough, look no further.
    const int laneOfX = model_->view().LaneOf(s.x);
    if (prizes_.Ahead(s.lane, laneOfX, s.z, s.y) + kMiddleLane <= need + kSlack) return shortOf;

    // Each command's next stretch first. The way it was following goes first; the others in the
    // order of what they could still lead to, so a good way is found early and the rest is cut
    // short against it.
    const Command first =
        decision < kMaxDecisions ? hint_[static_cast<std::size_t>(decision)] : Command::None;
    struct Way {
        Command command;
        Step step;
        float promise;
    };
    std::array<Way, kCommands.size() + 1> ways;
    std::size_t count = 0;
    std::array<Command, kCommands.size() + 1> order{first};
    std::copy(kCommands.begin(), kCommands.end(), order.begin() + 1);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Command c = order[i];
        if (i > 0 && c == first) continue;
        if (!model_->CanApply(s, c) || !model_->Worthwhile(s, c)) continue;
        // A fast drop is a matter of the next moments; further out it only multiplies the ways.
        if (c == Command::Down && !s.grounded && decision >= options_.fineDecisions) continue;
        ++tried_;
        Step step = Advance(s, c, decision, framesSoFar);
        if (!step.possible) continue;
        const RunnerState& t = step.state;
        const float promise =
            step.crashed
                ? kCrash + static_cast<float>(step.frames)
                : step.gained + prizes_.Ahead(t.lane, model_->view().LaneOf(t.x), t.z, t.y);
        ways[count++] = {c, step, promise};
    }
    // A handful at most: sorted in place, the hinted way left first.
    const std::size_t sorted = count > 0 && ways[0].command == first ? 1 : 0;
    for (std::size_t i = sorted + 1; i < count; ++i) {
        for (std::size_t j = i; j > sorted && ways[j].promise > ways[j - 1].promise; --j)
            std::swap(ways[j], ways[j - 1]);
    }

    Outcome best{kCrash * 2.0f, 0, false, Command::None, false};
    for (std::size_t i = 0; i < count; ++i) {
        const Step& step = ways[i].step;
        Outcome o;
        if (step.crashed) {
            o = {kCrash + kPerFrameAlive * static_cast<float>(step.frames), step.frames, false,
                 Command::None, true};
        } else {
            o = Search(step.state, decision + 1, step.frames,
                       std::max(need, best.value) - step.gained);
        }
        o.value += step.gained;
        if (o.value > best.value) {
            best = o;
            best.best = ways[i].command;
        }
    }
    // A way worth more than `need` was searched in full; below it only that it falls short.
    if (best.value > need) {
        best.exact = true;
        memo_.Put(key, best);
        return best;
    }
    memo_.Put(key, shortOf);
    return shortOf;
}

Plan Planner::Choose(const RunnerState& start, const RunnerModel& model, const PlanOptions& options,
                     const Hint& hint) {
    model_ = &model;
    options_ = options;
    hint_ = hint;
    tried_ = 0;
    steps_ = 0;
    memo_.Clear();
    deadEnds_.Clear();
    // Prizes are gathered within the horizon only, at no more than the top speed.
    const float seconds = options.dt * static_cast<float>(options.horizonFrames());
    const float fastest =
        std::max({start.vz, start.speed, model.tuning().maxSpeed}) * std::max(start.boost, 1.0f);
    prizes_.Build(model.view(), model.tuning(), start, start.z + fastest * seconds + 2.0f);

    const Outcome o = Search(start, 0, 0, -std::numeric_limits<float>::infinity());
    Plan plan;
    plan.first = o.best;
    plan.survives = o.survives;
    plan.framesAlive = o.framesAlive;
    plan.value = o.value;
    plan.tried = tried_;
    Follow(plan, start);
    plan.steps = steps_;
    return plan;
}

void Planner::Follow(Plan& plan, RunnerState s) {
    plan.decisions = 0;
    int frames = 0;
    for (int d = 0; d < options_.decisions() && d < kMaxDecisions; ++d) {
        const Outcome* known = memo_.Find(Key(s, d));
        if (!known || !known->exact) break;
        const Command c = known->best;
        const Step step = Advance(s, c, d, frames);
        if (!step.possible) break;
        plan.commands[static_cast<std::size_t>(plan.decisions++)] = c;
        if (step.crashed) break;
        s = step.state;
        frames = step.frames;
    }
}

}  // namespace dl::bot
