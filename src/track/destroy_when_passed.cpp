#include "track/destroy_when_passed.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "track/behind_camera.hpp"

namespace dl {

void DestroyWhenPassed::Start() {
    // Kept from the set's own place: the world may be moved back under it (a floating origin).
    const float own = transform().position().z;
    for (const GameObject* child : gameObject().children())
        farthestAhead_ = std::max(farthestAhead_, child->transform().position().z - own);
    InvokeRepeating("CheckForCameraPosition", 1.0f, 1.0f, [this] { CheckForCameraPosition(); });
}

void DestroyWhenPassed::CheckForCameraPosition() {
    if (IsBehindMainCamera(engine(), transform().position().z + farthestAhead_))
        engine().Destroy(gameObject());
}

}  // namespace dl
