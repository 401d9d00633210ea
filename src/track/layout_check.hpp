#pragma once
// Whether a block layout can be run through, checked when the scene data is loaded.
//
// The runner is followed from slot boundary to slot boundary as a set of states (lane, level),
// level being the ground or the train roofs. It enters a block on the ground, in any lane. At each
// boundary it may first change lanes, any number of times, and then it runs through the next slot
// in its lane:
//   on the ground:  free (N) or barricade (B) -> ground (it jumps a small one and rolls under a
//                   large one, whichever the draw made); slanted train (S) -> roofs (it runs up
//                   the ramp); train car (T) -> crash.
//   on the roofs:   car or ramp -> roofs; free -> ground (it drops, with a fast drop if need be);
//                   barricade -> crash (still dropping, it cannot jump a small one in time).
// A lane change takes a few units of run, so it happens either late in the slot before the
// boundary ("tail") or early in the slot after it ("head"), and the runner must have room in both
// lanes in that part: on the ground a lane is open beside N and B slots only (trains and ramps have
// side colliders; barricades stand mid-slot), and before the block's first slot; at roof level
// the tail must be a car or a ramp's top end in both lanes, and the head a car, a ramp (dropped
// onto) or nothing (dropped off into). Tail changes come before head changes.
// A layout is passable when some state is left after the last slot.
#include <array>
#include <optional>
#include <vector>

#include "track/item_type.hpp"

namespace dl {

using BlockLayout = std::array<std::vector<ItemType>, 3>;

// The first slot that no way through gets past, or nothing when the layout is passable.
// All three lanes must have the same length.
[[nodiscard]] std::optional<int> FirstImpassableSlot(const BlockLayout& lanes);

}  // namespace dl
