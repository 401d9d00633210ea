/*
 * Compares the marker's own z with the camera once a second and, when it is behind, hands the
 * parent segment's transform to PlatformManager to be moved.
 */
#include "track/destroy_point_on_platform.hpp"

#include "track/behind_camera.hpp"
#include "track/platform_manager.hpp"

namespace dl {

void DestroyPointOnPlatform::Start() {
    InvokeRepeating("CheckForCameraPosition", 1.0f, 1.0f, [this] { CheckForCameraPosition(); });
}

void DestroyPointOnPlatform::CheckForCameraPosition() {
    if (!IsBehindMainCamera(engine(), transform().position().z)) return;
    GameObject* segment = gameObject().parent();
    if (segment && PlatformManager::instance)
        PlatformManager::instance->RePosition(segment->transform());
}

}  // namespace dl
