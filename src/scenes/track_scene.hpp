#pragma once
// The track's part of the play scene: its templates, the pools, the block and pickup generators
// and the platform manager that lays the segments.
#include <cstddef>

#include "platform/engine.hpp"
#include "scenes/scene_data.hpp"

namespace dl::scenes {

void BuildTrack(Engine& engine, const data::SceneData& data);

// Copies of each pool's item that the track can have out at once, from the block layouts: what
// the pools are filled with at the start.
struct PoolSizes {
    std::size_t coin = 0, coinGroup = 0, redTrain = 0, greenTrain = 0, slantTrain = 0,
                smallBarigade = 0, largeBarigade = 0;
};
[[nodiscard]] PoolSizes MostCopiesAtOnce(const data::TrackData& track);

}  // namespace dl::scenes
