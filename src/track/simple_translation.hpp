#pragma once
// A constant drift: the object moves along `direction` at `speed` every frame, in world space.
#include <glm/vec3.hpp>

#include "platform/component.hpp"

namespace dl {

class SimpleTranslation : public Component {
  public:
    glm::vec3 direction{0.0f};
    float speed = 1.0f;

    void Update() override;
};

}  // namespace dl
