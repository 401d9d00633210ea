#pragma once
// Position, rotation and scale of a scene object relative to its parent.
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
    void SetLocalPosition(glm::vec3 p) noexcept { localPosition_ = p; }
    void SetLocalRotation(glm::quat r) noexcept { localRotation_ = r; }
    void SetLocalScale(glm::vec3 s) noexcept { localScale_ = s; }
    // Euler angles in degrees (x, then y, then z), as scene data gives them.
    void SetLocalEulerAngles(glm::vec3 degrees) noexcept;

    [[nodiscard]] glm::vec3 position() const noexcept;
    [[nodiscard]] glm::quat rotation() const noexcept;
    [[nodiscard]] glm::vec3 lossyScale() const noexcept;
    void SetPosition(glm::vec3 world) noexcept;
    void SetRotation(glm::quat world) noexcept;
    void Translate(glm::vec3 worldDelta) noexcept { SetPosition(position() + worldDelta); }

    // Turns a direction from this object's local frame into world space (rotation only).
    [[nodiscard]] glm::vec3 TransformDirection(glm::vec3 local) const noexcept {
        return rotation() * local;
    }
    [[nodiscard]] glm::vec3 TransformPoint(glm::vec3 local) const noexcept;
    [[nodiscard]] glm::vec3 InverseTransformPoint(glm::vec3 world) const noexcept;
    [[nodiscard]] glm::vec3 forward() const noexcept { return TransformDirection({0, 0, 1}); }

    [[nodiscard]] GameObject& gameObject() const noexcept { return *owner_; }

  private:
    GameObject* owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
};

}  // namespace dl
