/*
 * Keeps a position, rotation and lens values copied from a scene camera, moves the position by the
 * held keys and rebuilds a cached view after each change. Detach has to come first: Update returns
 * at once while on_ is false, and it is Detach's Refresh that first fills the view handed out by
 * View.
 */
#include "app/dev/free_camera.hpp"

#include <glm/geometric.hpp>

#include "platform/camera.hpp"
#include "platform/input.hpp"
#include "platform/transform.hpp"

namespace dl::app {

namespace {

// A direction of the camera's, level with the ground; `fallback` when it points straight up or
// down.
glm::vec3 Level(glm::vec3 direction, glm::vec3 fallback) {
    direction.y = 0.0f;
    // Dividing by the length lets a steeply pitched camera slide as fast as a level one; near zero
    // there is no usable heading left to divide.
    const float length = glm::length(direction);
    return length > 1e-4f ? direction / length : fallback;
}

}  // namespace

void FreeCamera::Detach(const Camera* from) {
    if (from) {
        position_ = from->transform().position();
        rotation_ = from->transform().rotation();
        fieldOfView_ = from->fieldOfView;
        near_ = from->nearClipPlane;
        far_ = from->farClipPlane;
    }
    on_ = true;
    Refresh();
}

void FreeCamera::Update(Input& input, double seconds) {
    if (!on_) return;
    const glm::vec3 right = Level(rotation_ * glm::vec3(1, 0, 0), {1, 0, 0});
    const glm::vec3 ahead = Level(rotation_ * glm::vec3(0, 0, 1), {0, 0, 1});
    glm::vec3 move{0.0f};
    if (input.GetKey(Key::Left)) move -= right;
    if (input.GetKey(Key::Right)) move += right;
    if (input.GetKey(Key::Up)) move += ahead;
    if (input.GetKey(Key::Down)) move -= ahead;
    if (input.GetKey(Key::E)) move.y += 1.0f;
    if (input.GetKey(Key::Q)) move.y -= 1.0f;
    // Comes before the early return, because opposite arrows cancel to a zero move and their
    // presses must still be taken.
    for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down}) input.TakeKeyDown(k);
    if (move == glm::vec3(0.0f)) return;
    position_ += move * (kSpeed * static_cast<float>(seconds));
    Refresh();
}

void FreeCamera::Refresh() {
    view_ = render::ViewFrom(position_, rotation_, fieldOfView_, near_, far_, kAspect);
}

}  // namespace dl::app
