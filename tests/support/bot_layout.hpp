#pragma once
// What the bot's tests lay their hand-made tracks out with: the game's three lanes, an item's box
// in a lane, the runner's tuning and a runner running down a lane.
#include <array>
#include <cstddef>

#include "bot/runner_model.hpp"
#include "bot/track_view.hpp"

namespace dl::bot::test {

inline constexpr std::array<float, 3> kLanes{-5.0f, 0.0f, 5.0f};

inline Box At(int lane, float z0, float z1, float y0, float y1, float halfWidth = 1.5f) {
    const float x = kLanes[static_cast<std::size_t>(lane)];
    return {x - halfWidth, x + halfWidth, y0, y1, z0, z1};
}

inline RunnerTuning Tuning() {
    RunnerTuning t;
    t.laneX = kLanes;
    t.laneSpeed = 43.0f;
    return t;
}

inline RunnerState Runner(int lane, float speed = 30.0f, float y = 0.0f) {
    RunnerState s;
    s.lane = s.previousLane = lane;
    s.x = kLanes[static_cast<std::size_t>(lane)];
    s.speed = s.vz = speed;
    s.y = y;
    return s;
}

}  // namespace dl::bot::test
