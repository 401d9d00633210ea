#pragma once
// The despawn markers' one question: has this z fallen behind the main camera?
#include "platform/camera.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"

namespace dl {

// Strictly behind: a marker level with the camera stays. No main camera, nothing is behind.
[[nodiscard]] inline bool IsBehindMainCamera(const Engine& engine, float z) {
    const Camera* camera = MainCamera(engine);
    return camera && z < camera->transform().position().z;
}

}  // namespace dl
