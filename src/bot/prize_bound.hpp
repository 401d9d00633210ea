#pragma once
// The most prizes a way of playing could still pick up from a lane and a place on. The view's
// prizes are added up in short stretches by lane, from the far end back, for a runner freer than
// the real one: it changes lanes in the least time a stroke can take at its present speed and
// picks up a prize at any height. Only the trains hold it: on the ground it cannot go into a car,
// onto the roofs only up a ramp, while once off the ground it may stay up as long as it likes. So
// the figure is never less than what the model lets the runner gather, and the planner can drop a
// way that cannot beat the best one it already has.
#include <array>
#include <vector>

#include "bot/runner_model.hpp"
#include "bot/track_view.hpp"

namespace dl::bot {

class PrizeBound {
  public:
    PrizeBound();

    // Prizes of `view` whose middles lie in [from.z, toZ], for a runner starting as `from`.
    void Build(const TrackView& view, const RunnerTuning& tuning, const RunnerState& from,
               float toZ);
    // At most this much more from a runner at `z` between lanes `a` and `b` (the lane it is in and
    // the one it heads for, which may be the same), at feet height `y`.
    [[nodiscard]] float Ahead(int a, int b, float z, float y) const noexcept;

  private:
    static constexpr float kStretch = 1.0f;
    static constexpr int kMostStretches = 512;

    // What fills each stretch of a lane from end to end: nothing, cars (roofs to run on), or a
    // ramp onto them.
    enum class Fill : unsigned char { Open, Car, Ramp };
    void FillLanes(const TrackView& view);

    using ByStretch = std::array<std::vector<float>, 3>;  // by lane and stretch
    std::array<std::vector<float>, 3> prizes_;
    ByStretch ground_, up_;  // what is left from there on, on the ground or off it
    std::array<std::vector<Fill>, 3> fill_;
    bool held_ = true;  // trains hold the runner (not while it flies or rides a board)
    float from_ = 0.0f;
    int stretches_ = 0;
};

}  // namespace dl::bot
