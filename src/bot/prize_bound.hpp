#pragma once
// The most prizes a way of playing could still pick up from a lane and a place on. The view's
// prizes are added up in short stretches by lane, from the far end back, for a runner freer than
// the real one: it changes lanes in the least time a stroke can take at its present speed, picks
// up a prize at any height, and is held only by the trains (off the ground onto a roof only up a
// ramp, never sideways into a car). So the figure is never less than what the model lets the
// runner gather, and the planner can drop a way that cannot beat the best one it already has.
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
    // the one it heads for, which may be the same).
    [[nodiscard]] float Ahead(int a, int b, float z) const noexcept;

  private:
    static constexpr float kStretch = 1.0f;
    static constexpr int kMostStretches = 512;

    // What fills each stretch of a lane: nothing, a car (a roof to run on), or a ramp onto one.
    enum class Cover : unsigned char { Open, Car, Ramp };
    void Cover(const TrackView& view);
    [[nodiscard]] bool CanGo(std::size_t fromLane, int fromStretch, std::size_t toLane,
                             int toStretch) const noexcept;

    std::array<std::vector<float>, 3> ahead_;  // by lane and stretch: what is left from there on
    std::array<std::vector<enum Cover>, 3> cover_;
    bool held_ = true;  // trains hold the runner (not while it flies or rides a board)
    float from_ = 0.0f;
    int stretches_ = 0;
};

}  // namespace dl::bot
