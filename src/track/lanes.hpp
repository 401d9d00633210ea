#pragma once
// The run controller's values that the track reads: lane x positions and coin spacing (the
// controller's own defaults without one in the scene).
#include <array>

#include "core/game_manager.hpp"

namespace dl {

[[nodiscard]] inline const std::array<float, 3>& LanePositions() {
    return GameManager::Tuning().lanePositions;
}

[[nodiscard]] inline float GapBetweenCoins() { return GameManager::Tuning().gapBetweenCoins; }

}  // namespace dl
