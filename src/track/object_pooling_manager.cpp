/*
 * Publishes the scene's pools through one static pointer, cleared only by the manager that still
 * holds it, so a later one stays published.
 */
#include "track/object_pooling_manager.hpp"

#include "platform/launch.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { ObjectPoolingManager::instance = nullptr; }};
}

void ObjectPoolingManager::Awake() { instance = this; }

void ObjectPoolingManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace dl
