/*
 * Tests world points against a camera's view volume and keeps the engine's camera list, which the
 * main-camera search walks, in step with OnEnable and OnDisable.
 */
#include "platform/camera.hpp"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine.hpp"

namespace dl {

bool Camera::IsVisible(glm::vec3 worldPoint) const noexcept {
    // Into the camera's frame: it looks along its local +z.
    const glm::vec3 local =
        glm::inverse(transform().rotation()) * (worldPoint - transform().position());
    if (local.z < nearClipPlane || local.z > farClipPlane) return false;
    // Half the view height at this depth: 60 degrees at z = 10 gives about 5.77, and an aspect of
    // 0.5625 makes halfH about 3.25.
    const float halfV = std::tan(fieldOfView * 0.5f * 3.14159265f / 180.0f) * local.z;
    const float halfH = halfV * aspect;
    return std::abs(local.y) <= halfV && std::abs(local.x) <= halfH;
}

void Camera::OnEnable() { engine().RegisterCamera(*this); }
void Camera::OnDisable() { engine().UnregisterCamera(*this); }

Camera* MainCamera(const Engine& engine) {
    for (Camera* c : engine.cameras()) {
        if (c->gameObject().CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

}  // namespace dl
