#include "runner/model_lean.hpp"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "core/comfort_settings.hpp"
#include "platform/engine.hpp"

namespace dl {

void ModelLean::Start() { lastX_ = transform().position().x; }

void ModelLean::LateUpdate() {
    const float dt = engine().time().deltaTime();
    const float x = transform().position().x;
    // While paused the game clock barely moves: the lean holds where it is.
    if (dt <= 0.0f) return;
    const float sideways = (x - lastX_) / dt;
    lastX_ = x;
    const float speed = std::max(fullLeanSpeed, 1e-3f);
    // Rolling about +z by a positive angle tips the head toward -x: moving left leans left.
    // With reduced motion the model stays upright.
    const float most = CurrentComfort().reducedMotion ? 0.0f : maxDegrees;
    const float target = -std::clamp(sideways / speed, -1.0f, 1.0f) * most;
    degrees_ += (target - degrees_) * std::min(1.0f, kFollowRate * dt);
    transform().SetLocalRotation(glm::angleAxis(glm::radians(degrees_), glm::vec3(0, 0, 1)));
}

}  // namespace dl
