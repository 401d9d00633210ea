#pragma once
// Removes a block once the camera is past its last slot. Its items are pooled and live on their
// own; the block object itself is all that goes, so a long run does not keep every block made.
#include "platform/component.hpp"

namespace dl {

class DestroyBlock : public Component {
  public:
    void Start() override;
    void CheckForCameraPosition();
};

}  // namespace dl
