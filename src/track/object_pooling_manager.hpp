#pragma once
// The named pools of the track, one holder per scene, reached by the block and coin generators.
#include "platform/component.hpp"
#include "track/object_pooling.hpp"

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

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace dl
