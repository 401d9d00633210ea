/*
 * Publishes the scene's pool holder through a static pointer and maps an obstacle kind's number to
 * its pool.
 */
#include "track/object_pooling_manager.hpp"

#include "platform/launch.hpp"
#include "track/contact_tags.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { ObjectPoolingManager::instance = nullptr; }};
}

void ObjectPoolingManager::Awake() { instance = this; }

void ObjectPoolingManager::OnDestroy() {
    // A newer holder's Awake may already have replaced the pointer, which must then stay.
    if (instance == this) instance = nullptr;
}

ObjectPooling* ObjectPoolingManager::PoolOf(const ObstacleKind& kind) const noexcept {
    const std::size_t i = kind.id - tags::kFirstObstacle;
    return kind.id >= tags::kFirstObstacle && i < obstaclePools.size() ? obstaclePools[i] : nullptr;
}

}  // namespace dl
