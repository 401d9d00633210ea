#pragma once
// Position, rotation and scale of a scene object relative to its parent.
//
// The world values are cached: a change of the local values (or of the parent) marks this
// transform and every transform below it stale, and a stale one is recomputed from its parent
// the next time it is read. A transform whose object carries live colliders tells the engine
// when it goes stale, so that only bodies that moved are brought up to date. A new local rotation
// of an up-to-date transform (a turn in place) leaves its world position and scale as they are:
// its world rotation is worked out at once, and only what is below it goes stale.
#include <cmath>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace dl {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    [[nodiscard]] glm::vec3 localPosition() const noexcept { return localPosition_; }
    [[nodiscard]] glm::quat localRotation() const noexcept { return localRotation_; }
    [[nodiscard]] glm::vec3 localScale() const noexcept { return localScale_; }
    void SetLocalPosition(glm::vec3 p) noexcept;
    void SetLocalRotation(glm::quat r) noexcept;
    void SetLocalScale(glm::vec3 s) noexcept;
    // Euler angles in degrees (x, then y, then z), as scene data gives them.
    void SetLocalEulerAngles(glm::vec3 degrees) noexcept;

    [[nodiscard]] glm::vec3 position() const noexcept {
        Refresh();
        return worldPosition_;
    }
    [[nodiscard]] glm::quat rotation() const noexcept {
        Refresh();
        return worldRotation_;
    }
    [[nodiscard]] glm::vec3 lossyScale() const noexcept {
        Refresh();
        return worldScale_;
    }
    void SetPosition(glm::vec3 world) noexcept;
    void SetRotation(glm::quat world) noexcept;
    void Translate(glm::vec3 worldDelta) noexcept { SetPosition(position() + worldDelta); }

    // Turns a direction from this object's local frame into world space (rotation only).
    [[nodiscard]] glm::vec3 TransformDirection(glm::vec3 local) const noexcept {
        return rotation() * local;
    }
    [[nodiscard]] glm::vec3 TransformPoint(glm::vec3 local) const noexcept {
        Refresh();
        return worldPosition_ + worldRotation_ * (worldScale_ * local);
    }
    [[nodiscard]] glm::vec3 InverseTransformPoint(glm::vec3 world) const noexcept;
    // Whether TransformPoint(local) == world, number for number. Cheaper for a point on the
    // vertical axis while the rotation turns about the vertical only (a spinning coin's trigger).
    [[nodiscard]] bool PointIsAt(glm::vec3 local, glm::vec3 world) const noexcept {
        Refresh();
        const glm::vec3 v = worldScale_ * local;
        const glm::quat& r = worldRotation_;
        // Every term of the rotation's product that could move such a point has a zero factor, so
        // the product leaves it as it is, but for the sign of a zero, which == does not see. Only
        // finite values keep that promise (the sum is finite only if they are).
        if (r.x == 0.0f && r.z == 0.0f && v.x == 0.0f && v.z == 0.0f &&
            std::isfinite(v.y + r.y + r.w))
            return glm::vec3(worldPosition_.x, worldPosition_.y + v.y, worldPosition_.z) == world;
        return worldPosition_ + r * v == world;
    }
    [[nodiscard]] glm::vec3 forward() const noexcept { return TransformDirection({0, 0, 1}); }

    [[nodiscard]] GameObject& gameObject() const noexcept { return *owner_; }

    // Marks the world values of this transform and of everything below it stale. Called by the
    // setters and by re-parenting.
    void MarkDirty() noexcept;

  private:
    void Refresh() const noexcept {
        if (dirty_) Recompute();
    }
    void Recompute() const noexcept;
    // Marks every child stale, unless they all are already.
    void MarkChildren() noexcept;

    GameObject* owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    // A stale transform has only stale transforms below it, so marking can stop at one.
    mutable bool dirty_ = true;
    // Every child is known to be stale (none recomputed since they were marked), so marking them
    // again need not visit them: a coin spinning every frame does not touch what hangs below it.
    mutable bool childrenStale_ = false;
    mutable glm::vec3 worldPosition_{0.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScale_{1.0f};
};

}  // namespace dl
