#pragma once
// The most prizes a way of playing could still pick up from a lane and a place on: the prizes of
// the view in short stretches by lane, added up from the far end back with the freedom to be in
// any neighbouring lane in each next stretch (faster than a runner can change lanes) and at any
// height. It is never less than what the model lets the runner gather, so the planner can drop a
// way that cannot beat the best one it already has.
#include <array>
#include <vector>

#include "bot/track_view.hpp"

namespace dl::bot {

class PrizeBound {
  public:
    PrizeBound();

    // Prizes of `view` whose middles lie in [fromZ, toZ].
    void Build(const TrackView& view, float fromZ, float toZ);
    // At most this much more from a runner at `z` between lanes `a` and `b` (the lane it is in and
    // the one it heads for, which may be the same).
    [[nodiscard]] float Ahead(int a, int b, float z) const noexcept;

  private:
    static constexpr float kStretch = 2.0f;
    std::array<std::vector<float>, 3> ahead_;  // by lane and stretch, what is left from there on
    float from_ = 0.0f;
    int stretches_ = 0;
};

}  // namespace dl::bot
