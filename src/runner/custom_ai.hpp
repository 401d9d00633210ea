#pragma once
// The booster's lane autopilot, on the runner. While the booster is on it sweeps a sphere ahead in
// the runner's lane and beside it, and steers around trains, jumps small barricades and rolls under
// large ones through the runner's own commands. With the booster off it only keeps its origin up to
// date and never steers. It changes lane only once the runner has reached the lane it is heading
// for; see Update.
#include <cstdint>
#include <glm/vec3.hpp>

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/physics_types.hpp"

namespace dl {

class CharacterController;

class customAI : public Component {
  public:
    // The neighbouring lanes are looked for this far to each side of the runner's centre.
    static constexpr float kSideOffset = 7.0f;
    // How close to its lane's x the runner counts as in that lane.
    static constexpr float kInLane = 0.01f;

    CharacterController* charctrl = nullptr;
    float maxDistance = 0.0f;
    std::uint32_t layerMask = 0;

    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    float sphereRadius = 0.0f;
    bool isRightHit = false;
    bool isLeftHit = false;
    // Last hits of the centre, right and left look-ahead, for display only.
    ObjectRef currentHitObject;
    ObjectRef currentHitObject2;
    ObjectRef currentHitObject3;
    float currentHitDistance = 0.0f;
    float currentHitDistance2 = 0.0f;
    float currentHitDistance3 = 0.0f;

    void Start() override;
    void Update() override;

  private:
    // Sweeps from `from`; records the hit (or none and maxDistance) and returns the object hit.
    GameObject* Look(glm::vec3 from, ObjectRef& hitObject, float& hitDistance) const;
};

}  // namespace dl
