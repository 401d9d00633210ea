#pragma once
// Keeps the run camera behind and above the runner: smooth sideways follow, height follow with a
// speed limit, fixed distance back. Runs after all updates, in every state.
#include <vector>

#include "platform/component.hpp"
#include "platform/game_object.hpp"

namespace dl {

class CameraFollowScript : public Component {
  public:
    static constexpr float kExtraDistance = 10.0f;
    static constexpr float kHeightAboveBase = 9.0f;
    static constexpr float kVerticalSpeed = 50.0f;

    std::vector<ObjectRef> target;  // one per character
    int _index = 0;
    float distance = 0.0f;
    float height = 0.0f;
    float currentHeight = 0.0f;
    float horizontalSpeed = 2.0f;
    float currentXPos = 0.0f;
    float baseHeight = 0.0f;
    float currentBaseHeight = 0.0f;

    void Awake() override;
    void LateUpdate() override;
};

}  // namespace dl
