#pragma once
// The coins' own behaviour on the track.
#include <glm/gtc/quaternion.hpp>

#include "platform/component.hpp"
#include "platform/game_object.hpp"

namespace dl {

// On every coin: spins, and flies to the runner while the magnet has caught it and it is on screen.
class CoinScript : public Component {
  public:
    static constexpr float kSpinDegreesPerSecond = 120.0f;

    ObjectRef coinRenderer;  // the object whose visibility is tested; the coin itself when empty
    float speed = 50.0f;
    bool moveCoinTowardsPlayer = false;

    void Start() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(GameObject& other) override;

  private:
    // The last frame's turn: frames of one length turn by the same amount, without a sine each.
    float turnStep_ = -1.0f;
    glm::quat turn_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace dl
