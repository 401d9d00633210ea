#pragma once
// The named pools of the track, one holder per scene, reached by the block and coin generators.
#include <vector>

#include "platform/component.hpp"
#include "track/object_pooling.hpp"
#include "track/obstacle_kinds.hpp"

namespace dl {

class ObjectPoolingManager : public Component {
  public:
    static inline ObjectPoolingManager* instance = nullptr;

    ObjectPooling* coinPool = nullptr;
    ObjectPooling* coinGroupPool = nullptr;
    ObjectPooling* redTrainPool = nullptr;
    ObjectPooling* greenTrainPool = nullptr;
    ObjectPooling* slantTrainPool = nullptr;
    ObjectPooling* smallBarigadePool = nullptr;
    ObjectPooling* largeBarigadePool = nullptr;
    // Every obstacle kind's pool, in the kinds' table order (the named ones above among them).
    std::vector<ObjectPooling*> obstaclePools;

    // The pool of that kind, or null when the scene made none.
    [[nodiscard]] ObjectPooling* PoolOf(const ObstacleKind& kind) const noexcept;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace dl
