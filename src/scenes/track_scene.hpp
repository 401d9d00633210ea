#pragma once
// The track's part of the play scene: its templates, the pools, the block and pickup generators
// and the platform manager that lays the segments.
#include <cstddef>
#include <map>

#include "platform/engine.hpp"
#include "scenes/scene_data.hpp"
#include "track/item_type.hpp"

namespace dl::scenes {

void BuildTrack(Engine& engine, const data::SceneData& data);

// Copies of each pool's item that the track can have out at once, from the block layouts: what
// the pools are filled with at the start.
struct PoolSizes {
    std::size_t coin = 0, coinGroup = 0;
    // Each obstacle kind's pool: as many as slots of its layout item may be out at once.
    std::map<ItemType, std::size_t> perItem;
};
[[nodiscard]] PoolSizes MostCopiesAtOnce(const data::TrackData& track);

}  // namespace dl::scenes
