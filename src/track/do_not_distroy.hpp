#pragma once
// Keeps its object (its root, with everything under it) alive across scene loads.
#include "platform/component.hpp"

namespace dl {

class DoNotDistroy : public Component {
  public:
    void Start() override;
};

}  // namespace dl
