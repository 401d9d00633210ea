#pragma once
// Chooses the bot's way of playing the next two seconds by trying ways in the runner model: every
// few frames one of the four strokes or none, each stroke taking effect two frames late as a real
// stroke does. A way that ends the run loses to any that survives; among survivors the bot takes
// the one with the most prizes and the fewest strokes, within a budget once a way through is
// known.
#include <array>
#include <cstdint>

#include "bot/memo_table.hpp"
#include "bot/prize_bound.hpp"
#include "bot/runner_model.hpp"

namespace dl::bot {

struct PlanOptions {
    // Near decisions come every few frames (a stroke needs two, down and up, and one more to
    // spare); further ones, where only the way matters and not the exact moment, less often.
    int framesPerDecision = 3;
    int fineDecisions = 10;
    int framesPerCoarseDecision = 6;
    int coarseDecisions = 14;
    // Frames from the decision until the stroke acts: the pointer goes down at once, comes up the
    // next frame, and the runner has already moved in that frame when the stroke is decided.
    int delayFrames = 2;
    float dt = 1.0f / 60.0f;
    int budget = 40000;  // most ways tried per plan
    // Once a way through is known, most frames stepped in looking for a better one.
    int prizeBudget = 2000;
    // Past the last decision, how far the lanes are looked along for a way on (see WayAhead).
    float wayAhead = 100.0f;

    [[nodiscard]] int decisions() const noexcept { return fineDecisions + coarseDecisions; }
    [[nodiscard]] int FramesOf(int decision) const noexcept {
        return decision < fineDecisions ? framesPerDecision : framesPerCoarseDecision;
    }
    [[nodiscard]] int horizonFrames() const noexcept {
        return fineDecisions * framesPerDecision + coarseDecisions * framesPerCoarseDecision;
    }
};

// The most decisions a plan can hold.
constexpr int kMaxDecisions = 48;

struct Plan {
    Command first = Command::None;
    bool survives = false;
    int framesAlive = 0;  // on the best way, when it does not survive
    float value = 0.0f;
    int tried = 0;
    int steps = 0;  // frames stepped in the model
    // The whole way chosen, one command per decision (the first is `first`), as far as the search
    // followed it.
    std::array<Command, kMaxDecisions> commands{};
    int decisions = 0;
};

// Commands to try first at each decision: the way the bot was following, so the search starts
// from a way that is likely still good and drops what cannot beat it.
using Hint = std::array<Command, kMaxDecisions>;

class Planner {
  public:
    Plan Choose(const RunnerState& start, const RunnerModel& model, const PlanOptions& options,
                const Hint& hint = {});

  private:
    struct Outcome {
        float value = 0.0f;
        int framesAlive = 0;
        bool survives = false;
        Command best = Command::None;  // the command this outcome begins with
        // False when the search stopped short of the value: then `value` is only a most.
        bool exact = true;
    };
    // One decision's frames with command `c`.
    struct Step {
        RunnerState state;
        float gained = 0.0f;
        int frames = 0;
        bool crashed = false;
        bool possible = true;
    };
    [[nodiscard]] Step Advance(RunnerState s, Command c, int decision, int framesSoFar);
    // The best way on from `s`. Only ways worth more than `need` matter: when none is, the value
    // returned is a most, not exact.
    Outcome Search(const RunnerState& s, int decision, int framesSoFar, float need);
    [[nodiscard]] Outcome Horizon(const RunnerState& s, int framesSoFar);
    [[nodiscard]] std::uint64_t Key(const RunnerState& s, int decision) const;

    // How much of the way ahead is missing past the last decision, as a share of options.wayAhead.
    [[nodiscard]] float DeadEnd(const RunnerState& s);

    // The way chosen from the root on: each decision's best command, read from the memo.
    void Follow(Plan& plan, RunnerState s);

    const RunnerModel* model_ = nullptr;
    MemoTable<float> deadEnds_{12};
    PlanOptions options_;
    Hint hint_{};
    PrizeBound prizes_;
    int tried_ = 0;
    int steps_ = 0;
    MemoTable<Outcome> memo_{14};
};

}  // namespace dl::bot
