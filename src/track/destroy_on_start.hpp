#pragma once
// Removes its object as soon as it is created (helpers that only matter while editing a scene).
#include "platform/component.hpp"

namespace dl {

class DestroyOnStart : public Component {
  public:
    void Awake() override;
};

}  // namespace dl
