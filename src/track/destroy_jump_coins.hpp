#pragma once
// Removes a copy of the jump power-up's coins once every coin of it still out is behind the
// camera: a long run makes one copy per jump, and nothing else ever takes them away.
#include "platform/component.hpp"

namespace dl {

class DestroyJumpCoins : public Component {
  public:
    void Start() override;
    void CheckForCameraPosition();
};

}  // namespace dl
