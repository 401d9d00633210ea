#pragma once
// The endless track out of a few segments: laid end to end at the start, then each one that falls
// behind the camera moves to the front. Every placement gets a block and the offer of a pickup.
#include <glm/vec3.hpp>
#include <vector>

#include "platform/component.hpp"
#include "platform/engine.hpp"
#include "platform/signal.hpp"
#include "platform/task.hpp"

namespace dl {

class PlatformManager : public Component {
  public:
    static inline PlatformManager* instance = nullptr;

    glm::vec3 startPos{0.0f};
    // Segment templates; the first is the one copied. Each carries a child "Spwan Point" (where
    // the next segment starts) and a DestroyPointOnPlatform marker.
    std::vector<const Template*> platform;
    int minNoOfPlatform = 4;
    glm::vec3 spawnPoint{0.0f};  // in world space: it moves with the world (a floating origin)

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Moves a segment that fell behind to the front of the track.
    void RePosition(Transform& segment);

  private:
    ScopedConnection worldShifted_;

    Task LayOpeningSegments();
    // The child "Spwan Point" of a segment, in world space; the segment's own place if missing.
    [[nodiscard]] glm::vec3 SpawnPointOf(const GameObject& segment) const;
    // The two notifications of every placement, each sent by its caller in its own moment.
    void SegmentPlaced(glm::vec3 position);
    void NextSpawnPoint(glm::vec3 position);
};

}  // namespace dl
