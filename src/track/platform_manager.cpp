/*
 * Lays segments end to end by passing one spawnPoint along: a segment is put there, then its own
 * child gives the next point. Both the opening coroutine and RePosition then report the segment's
 * place to BlockManager and the new point to PowerUpGenerator, if those exist. A world shift moves
 * spawnPoint by the same amount, which keeps it at the end of the track.
 */
#include "track/platform_manager.hpp"

#include "platform/launch.hpp"
#include "track/block_manager.hpp"
#include "track/power_up_generator.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { PlatformManager::instance = nullptr; }};
}

void PlatformManager::Awake() {
    instance = this;
    worldShifted_ = engine().worldShifted().Connect([this](glm::vec3 d) { spawnPoint += d; });
}

void PlatformManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void PlatformManager::Start() {
    spawnPoint = startPos;
    StartCoroutine(LayOpeningSegments());
}

Task PlatformManager::LayOpeningSegments() {
    if (platform.empty() || !platform.front()) {
        engine().log().Error("PlatformManager has no segment template; the track stays empty");
        co_return;
    }
    for (int i = 0; i < minNoOfPlatform; ++i) {
        GameObject& segment = engine().Instantiate(*platform.front(), spawnPoint);
        spawnPoint = SpawnPointOf(segment);
        SegmentPlaced(segment.transform().position());
        co_await WaitForSeconds{0.1f};
        // The world may shift during the wait, so this reads the field afresh instead of a
        // position saved before it.
        NextSpawnPoint(spawnPoint);
    }
}

void PlatformManager::RePosition(Transform& segment) {
    // The move comes first, because the child's world position read next depends on where the
    // segment stands.
    segment.SetPosition(spawnPoint);
    spawnPoint = SpawnPointOf(segment.gameObject());
    SegmentPlaced(segment.position());
    NextSpawnPoint(spawnPoint);
}

glm::vec3 PlatformManager::SpawnPointOf(const GameObject& segment) const {
    if (const GameObject* point = segment.FindChild("Spwan Point"))
        return point->transform().position();
    engine().log().Error("segment \"" + segment.name() + "\" has no child \"Spwan Point\"");
    return segment.transform().position();
}

void PlatformManager::SegmentPlaced(glm::vec3 position) {
    engine().trace().Event("segment", {{"z", engine().worldOrigin().z + position.z}});
    if (BlockManager::instance) BlockManager::instance->GenerateBlock(position);
}

void PlatformManager::NextSpawnPoint(glm::vec3 position) {
    if (PowerUpGenerator::instance) PowerUpGenerator::instance->GenerateRandomPower(position);
}

}  // namespace dl
