#pragma once
// The despawn marker of a platform segment: once a second, a segment whose marker is behind the
// camera is moved to the front of the track. It runs whatever the run state.
#include "platform/component.hpp"

namespace dl {

class DestroyPointOnPlatform : public Component {
  public:
    void Start() override;
    void CheckForCameraPosition();
};

}  // namespace dl
