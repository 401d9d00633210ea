#pragma once
// The scenes' shared materials. Like the effect templates they live as long as the program; a new
// launch starts them afresh.
#include "platform/material.hpp"

namespace dl::scenes {

// The material of the track and everything on it: its "_QOffset" bends the world (SetShaderOffsets
// sets it from the run controller when a scene starts).
[[nodiscard]] const MaterialPtr& CurvedMaterial();

}  // namespace dl::scenes
