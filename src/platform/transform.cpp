#include "platform/transform.hpp"

#include <glm/gtc/quaternion.hpp>

#include "platform/game_object.hpp"

namespace dl {

void Transform::SetLocalEulerAngles(glm::vec3 degrees) noexcept {
    const glm::vec3 r = glm::radians(degrees);
    // Applied z, then x, then y, as scene tools usually give them.
    localRotation_ = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                     glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                     glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::position() const noexcept {
    const GameObject* parent = owner_->parent();
    return parent ? parent->transform().TransformPoint(localPosition_) : localPosition_;
}

glm::quat Transform::rotation() const noexcept {
    const GameObject* parent = owner_->parent();
    return parent ? parent->transform().rotation() * localRotation_ : localRotation_;
}

glm::vec3 Transform::lossyScale() const noexcept {
    const GameObject* parent = owner_->parent();
    return parent ? parent->transform().lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(glm::vec3 world) noexcept {
    const GameObject* parent = owner_->parent();
    localPosition_ = parent ? parent->transform().InverseTransformPoint(world) : world;
}

void Transform::SetRotation(glm::quat world) noexcept {
    const GameObject* parent = owner_->parent();
    localRotation_ = parent ? glm::inverse(parent->transform().rotation()) * world : world;
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const noexcept {
    return position() + rotation() * (lossyScale() * local);
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const noexcept {
    const glm::vec3 scale = lossyScale();
    const glm::vec3 rotated = glm::inverse(rotation()) * (world - position());
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safeDiv(rotated.x, scale.x), safeDiv(rotated.y, scale.y), safeDiv(rotated.z, scale.z)};
}

}  // namespace dl
