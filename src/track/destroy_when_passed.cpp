#include "track/destroy_when_passed.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "track/behind_camera.hpp"

namespace dl {

void DestroyWhenPassed::Start() {
    farthestZ_ = transform().position().z;
    for (const GameObject* child : gameObject().children())
        farthestZ_ = std::max(farthestZ_, child->transform().position().z);
    InvokeRepeating("CheckForCameraPosition", 1.0f, 1.0f, [this] { CheckForCameraPosition(); });
}

void DestroyWhenPassed::CheckForCameraPosition() {
    if (IsBehindMainCamera(engine(), farthestZ_)) engine().Destroy(gameObject());
}

}  // namespace dl
