#pragma once
// A short shake of the run camera's picture when the runner crashes. It moves only where the
// picture is drawn from (the camera's view offset), never the camera's transform, so the follow
// and the despawn checks behind the camera see nothing of it. Each shake is a `shake` trace
// event; with the player's reduced motion on there is none.
#include "platform/component.hpp"
#include "platform/signal.hpp"

namespace dl {

class Camera;

class CameraShake : public Component {
  public:
    float seconds = 0.35f;   // how long a shake lasts, game time
    float amplitude = 0.4f;  // its largest sideways nudge, in world units
    // Connected by the scene builder to the runner's crash.
    ScopedConnection crashed;

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

    // Starts a shake from full strength (a shake under way starts over).
    void Shake();
    [[nodiscard]] bool shaking() const noexcept { return left_ > 0.0f; }

  private:
    Camera* camera_ = nullptr;
    float left_ = 0.0f;
};

}  // namespace dl
