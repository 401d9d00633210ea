#pragma once
// A constant spin about the object's own z axis, a fixed angle per physics step.
#include "platform/component.hpp"

namespace dl {

class RotationScript : public Component {
  public:
    bool rotate = false;
    float speed = 1.0f;  // degrees per physics step

    void FixedUpdate() override;
};

}  // namespace dl
