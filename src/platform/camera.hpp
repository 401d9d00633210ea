#pragma once
// A camera on a scene object. The main camera is the first live camera whose object is tagged
// "MainCamera"; the track compares against its z to reclaim what fell behind.
#include <glm/vec3.hpp>

#include "platform/component.hpp"

namespace dl {

class Camera : public Component {
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 400.0f;
    float aspect = 576.0f / 1024.0f;
    // Added to the camera's place where the picture is drawn from, and nowhere else: a visual
    // nudge such as a shake, which what reads the transform (follow, despawn checks, visibility)
    // never sees.
    glm::vec3 viewOffset{0.0f};

    void OnEnable() override;
    void OnDisable() override;

    // Whether a world point lies inside this camera's view volume.
    [[nodiscard]] bool IsVisible(glm::vec3 worldPoint) const noexcept;
};

class Engine;
// The main camera of the scene, or null.
[[nodiscard]] Camera* MainCamera(const Engine& engine);

}  // namespace dl
