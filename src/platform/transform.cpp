#include "platform/transform.hpp"

#include <cmath>
#include <cstring>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine.hpp"
#include "platform/game_object.hpp"

namespace dl {

namespace {

// Bitwise, so that setting -0 over 0 still counts as a change (the world values would differ).
template <class T>
[[nodiscard]] bool Same(const T& a, const T& b) noexcept {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

void Transform::SetLocalPosition(glm::vec3 p) noexcept {
    if (Same(p, localPosition_)) return;
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(glm::quat r) noexcept {
    if (Same(r, localRotation_)) return;
    localRotation_ = r;
    if (dirty_) return;  // stale already, and so is everything below
    // Turning in place leaves this object's world position and scale as they were: its world
    // rotation is brought up to date here (as Recompute would), and only what is below goes stale.
    // A spinning coin then costs no recompute, and its body no sync.
    const GameObject* parent = owner_->parent();
    worldRotation_ = parent ? parent->transform().worldRotation_ * r : r;
    MarkChildren();
    if (owner_->HasLiveBodies()) owner_->engine().NoteTurned(*owner_);
}

void Transform::SetLocalScale(glm::vec3 s) noexcept {
    if (Same(s, localScale_)) return;
    localScale_ = s;
    MarkDirty();
}

void Transform::SetLocalEulerAngles(glm::vec3 degrees) noexcept {
    const glm::vec3 r = glm::radians(degrees);
    // Applied z, then x, then y, as scene tools usually give them.
    SetLocalRotation(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                     glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                     glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

void Transform::MarkDirty() noexcept {
    if (dirty_) return;
    dirty_ = true;
    if (owner_->HasLiveBodies()) owner_->engine().NoteMoved(*owner_);
    MarkChildren();
}

void Transform::MarkChildren() noexcept {
    if (childrenStale_) return;
    for (GameObject* child : owner_->children()) child->transform().MarkDirty();
    childrenStale_ = true;
}

void Transform::Recompute() const noexcept {
    // The same arithmetic, in the same order, as walking the chain on every read would do.
    if (const GameObject* parent = owner_->parent()) {
        const Transform& p = parent->transform();
        p.Refresh();
        p.childrenStale_ = false;
        worldPosition_ = p.worldPosition_ + p.worldRotation_ * (p.worldScale_ * localPosition_);
        worldRotation_ = p.worldRotation_ * localRotation_;
        worldScale_ = p.worldScale_ * localScale_;
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
}

void Transform::SetPosition(glm::vec3 world) noexcept {
    const GameObject* parent = owner_->parent();
    SetLocalPosition(parent ? parent->transform().InverseTransformPoint(world) : world);
}

void Transform::SetRotation(glm::quat world) noexcept {
    const GameObject* parent = owner_->parent();
    SetLocalRotation(parent ? glm::inverse(parent->transform().rotation()) * world : world);
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const noexcept {
    const glm::vec3 scale = lossyScale();
    const glm::vec3 rotated = glm::inverse(rotation()) * (world - position());
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safeDiv(rotated.x, scale.x), safeDiv(rotated.y, scale.y), safeDiv(rotated.z, scale.z)};
}

}  // namespace dl
