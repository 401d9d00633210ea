#pragma once
// The despawn marker of a pickup (a child of it): spins the pickup while the gate is closed, and
// once a second removes a pickup that fell behind the camera, opening the gate again.
#include "platform/component.hpp"

namespace dl {

class DestroyPowerUp : public Component {
  public:
    static constexpr float kSpinDegreesPerSecond = 120.0f;

    void Start() override;
    void Update() override;
    void CheckForCameraPosition();
};

}  // namespace dl
