#pragma once
// A ray-based variant of the booster's lane autopilot. It is kept in the code but no scene carries
// it: at its start it sets the physics step of the whole game to 0.005 s, which would quadruple the
// physics work and speed up every mover that steps a fixed amount per physics step, and it writes
// two log lines every physics step. Its left look-ahead is never computed, so isLeftHit stays
// false.
#include <glm/vec3.hpp>

#include "platform/component.hpp"

namespace dl {

class CharacterController;

class CollisionAvoidance : public Component {
  public:
    static constexpr float kPhysicsStep = 0.005f;
    static constexpr float kSideOffset = 7.0f;

    int rayLength = 10;
    bool isRightHit = false;
    bool isLeftHit = false;
    CharacterController* controller = nullptr;
    glm::vec3 vec{0.0f};
    glm::vec3 rayVector{0.0f};

    void Start() override;
    void FixedUpdate() override;

  private:
    void Move(int from, int to);
};

}  // namespace dl
