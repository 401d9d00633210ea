#pragma once
// The despawn marker of a pooled track item (a child of the item): once a second while the run
// is Playing, an item whose marker is behind the camera goes back to its pool.
#include "platform/component.hpp"

namespace dl {

class DestroyObstacle : public Component {
  public:
    void OnEnable() override;
    void CheckForCameraPosition();

  protected:
    // Whether the marker is behind the main camera (strictly; no camera, not behind).
    [[nodiscard]] virtual bool MarkerIsBehind();
};

}  // namespace dl
