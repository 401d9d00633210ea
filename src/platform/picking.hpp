#pragma once
// Which scene object the pointer is on: a ray from the camera the picture comes from, through a
// point of the reference screen, against the colliders of the physics world.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace dl {

class Camera;
class Engine;
class GameObject;

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // of length 1
};

// The ray from the camera's eye through a point of the 576 x 1024 reference screen (origin bottom
// left, y up), as the renderer projects the view (its field of view, the screen's aspect).
[[nodiscard]] Ray ScreenPointToRay(const Camera& camera, glm::vec2 screenPoint);

// The object whose collider (trigger or solid, on any layer) is the nearest one under the screen
// point between the main camera's near and far planes; null when nothing is there or there is
// no camera. The curved world's bend is drawing only and is left out: near the camera it moves
// nothing by more than a few hundredths of a unit.
[[nodiscard]] GameObject* PickObject(Engine& engine, glm::vec2 screenPoint);

}  // namespace dl
