#pragma once
// The despawn marker of a pooled track item (a child of the item): once a second while the run
// is Playing, an item whose marker is behind the camera goes back to its pool.
#include "platform/component.hpp"

namespace dl {

class KeepsTurn;

class DestroyObstacle : public Component {
  public:
    void Awake() override;
    void OnEnable() override;
    void CheckForCameraPosition();

  private:
    // A spinning coin keeps its turn itself; the marker hangs off it all the same.
    KeepsTurn* turnedBy_ = nullptr;
};

}  // namespace dl
