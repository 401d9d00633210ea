#pragma once
// The run controller's values that the track reads: lane x positions and coin spacing.
#include <array>

#include "core/game_manager.hpp"

namespace dl {

namespace detail {
// Without a run controller in the scene, the controller's own defaults stand in.
inline const GameManager& DefaultTuning() {
    static const GameManager defaults;
    return defaults;
}
}  // namespace detail

[[nodiscard]] inline const std::array<float, 3>& LanePositions() {
    return (GameManager::instance ? *GameManager::instance : detail::DefaultTuning()).lanePositions;
}

[[nodiscard]] inline float GapBetweenCoins() {
    return (GameManager::instance ? *GameManager::instance : detail::DefaultTuning())
        .gapBetweenCoins;
}

}  // namespace dl
