#pragma once
// Whether the lanes ahead leave a way through beyond what the planner foresees in detail: a coarse
// look along the view, lane by lane and level by level, by the rule the block layouts are checked
// against. On the ground a lane goes on past barricades and up ramps, and ends at a train's front;
// on the roofs it goes on while there are cars under it and drops to the ground where they end; a
// lane change needs room in both lanes.
#include "bot/runner_model.hpp"
#include "bot/track_view.hpp"

namespace dl::bot {

// How far past `z`, up to `reach`, some way goes on from `lane` on the ground or the roofs.
[[nodiscard]] float WayAhead(const TrackView& view, int lane, bool onRoof, float z, float reach);

}  // namespace dl::bot
