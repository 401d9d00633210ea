#include "platform/picking.hpp"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/camera.hpp"
#include "platform/engine.hpp"
#include "platform/input.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/transform.hpp"

namespace dl {

Ray ScreenPointToRay(const Camera& camera, glm::vec2 screenPoint) {
    // The camera looks along its local +z, with +x to the screen's right and +y up.
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const float aspect = Input::kScreenWidth / Input::kScreenHeight;
    const float x = screenPoint.x / Input::kScreenWidth * 2.0f - 1.0f;
    const float y = screenPoint.y / Input::kScreenHeight * 2.0f - 1.0f;
    const glm::vec3 local{x * tanHalf * aspect, y * tanHalf, 1.0f};
    const Transform& t = camera.transform();
    return {t.position() + camera.viewOffset, glm::normalize(t.rotation() * local)};
}

GameObject* PickObject(Engine& engine, glm::vec2 screenPoint) {
    const Camera* camera = MainCamera(engine);
    if (!camera) return nullptr;
    const Ray ray = ScreenPointToRay(*camera, screenPoint);
    // The clip planes lie across the view, so along a slanted ray they are further off.
    const glm::vec3 forward = camera->transform().rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    const float along = glm::dot(ray.direction, forward);
    if (along <= 0.0f) return nullptr;
    const float nearDistance = camera->nearClipPlane / along;
    const float farDistance = camera->farClipPlane / along;
    const physics::PhysicsWorld& world = engine.physics();
    const auto hit = world.RayCast(ray.origin + ray.direction * nearDistance, ray.direction,
                                   farDistance - nearDistance);
    if (!hit) return nullptr;
    return engine.ObjectOfBody(world.UserData(hit->body));
}

}  // namespace dl
