#include "runner/camera_shake.hpp"

#include <algorithm>
#include <cmath>

#include "core/comfort_settings.hpp"
#include "platform/camera.hpp"
#include "platform/engine.hpp"

namespace dl {

void CameraShake::Awake() { camera_ = GetComponent<Camera>(); }

void CameraShake::Shake() {
    // With reduced motion the picture stays still.
    if (seconds <= 0.0f || amplitude <= 0.0f || CurrentComfort().reducedMotion) return;
    left_ = seconds;
    engine().trace().Event("shake", {{"seconds", seconds}, {"amplitude", amplitude}});
}

void CameraShake::LateUpdate() {
    if (!camera_) return;
    if (left_ <= 0.0f) {
        camera_->viewOffset = glm::vec3(0.0f);
        return;
    }
    left_ = std::max(0.0f, left_ - engine().time().deltaTime());
    // Two unrelated wobbles, dying away; no random numbers, so the game's seeded source is
    // untouched and a replay shakes the same way.
    const float t = seconds - left_;
    const float fade = (left_ / seconds) * (left_ / seconds);
    constexpr float kTwoPi = 6.2831853f;
    camera_->viewOffset =
        amplitude * fade *
        glm::vec3(std::sin(kTwoPi * 23.0f * t), 0.6f * std::sin(kTwoPi * 17.0f * t + 1.3f), 0.0f);
}

void CameraShake::OnDisable() {
    left_ = 0.0f;
    if (camera_) camera_->viewOffset = glm::vec3(0.0f);
}

}  // namespace dl
