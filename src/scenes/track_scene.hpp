#pragma once
// The track's part of the play scene: its templates, the pools, the block and pickup generators
// and the platform manager that lays the segments.
#include "platform/engine.hpp"
#include "scenes/scene_data.hpp"

namespace dl::scenes {

void BuildTrack(Engine& engine, const data::SceneData& data);

}  // namespace dl::scenes
