/*
 * Turns the object by speed degrees each physics step while rotate is set; multiplying on the
 * right makes the axis local.
 */
#include "track/rotation_script.hpp"

#include <glm/gtc/quaternion.hpp>

#include "platform/game_object.hpp"
#include "platform/transform.hpp"

namespace dl {

void RotationScript::FixedUpdate() {
    if (!rotate) return;
    transform().SetLocalRotation(transform().localRotation() *
                                 glm::angleAxis(glm::radians(speed), glm::vec3(0.0f, 0.0f, 1.0f)));
}

}  // namespace dl
