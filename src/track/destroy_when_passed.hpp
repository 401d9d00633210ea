#pragma once
// Removes a one-off set of track objects (the super jump's coins) once the camera is past the
// farthest of them. The set is not pooled and nothing else removes it, so without this every
// super jump of a long run would stay in the scene.
#include "platform/component.hpp"

namespace dl {

class DestroyWhenPassed : public Component {
  public:
    void Start() override;
    void CheckForCameraPosition();

  private:
    float farthestAhead_ = 0.0f;  // of the farthest object of the set, from the set's place
};

}  // namespace dl
