#pragma once
// Everything the renderer draws of the game, in one table: a row per MeshKind (how it is built,
// its far look, its shadow, its spin), the runner's pose rules and the game's sprites. The app
// hands it to the renderer at start-up.
#include "platform/render/look_table.hpp"

namespace dl::looks {

[[nodiscard]] const render::LookTable& GameLooks();
// The characters' pose rules (looks/pose.hpp) as the renderer calls them.
[[nodiscard]] const render::PoseRules& RunnerPoseRules();

}  // namespace dl::looks
