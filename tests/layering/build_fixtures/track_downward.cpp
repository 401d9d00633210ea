// A source of track's that uses what its line gives it: it builds.
#include "core/game.hpp"
#include "platform/engine.hpp"
#include "track/lanes.hpp"

namespace dl {

float FixtureLaneSpan() { return LanePositions()[2] - LanePositions()[0]; }

}  // namespace dl
