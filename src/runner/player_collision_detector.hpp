#pragma once
// Everything the runner touches, decided by the other object's tag number: coins, side hits, and
// the rows of the obstacle table (head-on hits that crash the run unless a power-up protects the
// runner) and of the power-up table (pickups, which start their power-up or count their gem).
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/signal.hpp"

namespace dl {

class PlayerCollisionDetector : public Component {
  public:
    // Test aid: a head-on hit does not end the run (everything else as usual).
    bool invulnerable = false;

    void OnTriggerEnter(GameObject& other) override;

    // A head-on hit has just ended the run (once per crash): the camera shakes.
    [[nodiscard]] Sink<> crashed() { return crashed_.sink(); }

  private:
    void Obstacle(GameObject& hit, bool rollProtects);

    Signal<> crashed_;
};

}  // namespace dl
