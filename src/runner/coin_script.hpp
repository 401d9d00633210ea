#pragma once
// The coins' own behaviour on the track.
#include <glm/vec3.hpp>

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/kept_turn.hpp"
#include "platform/time.hpp"
#include "track/destroy_obstacle.hpp"

namespace dl {

// On every coin: spins, and flies to the runner while the magnet has caught it and it is on screen.
// The spin is the picture's (see kept_turn.hpp): the coin's transform does not turn.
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

    // The coin's local rotation as far as it has spun.
    [[nodiscard]] glm::quat spin() { return spin_.Rotation(transform().localRotation()); }
    // Where a point given in the frame of one of the coin's children is, the spin applied.
    [[nodiscard]] glm::vec3 TurnedChildPoint(glm::vec3 childLocal);

  private:
    // Towards the runner, if on screen.
    [[gnu::noinline]] void Fly(float dt);

    KeptTurn spin_;
    const Time* time_ = nullptr;  // the engine's clock, from Start on
};

// A single coin's despawn marker, half a coin ahead of it: it goes round with the coin's spin.
class CoinDespawnPoint : public DestroyObstacle {
  protected:
    [[nodiscard]] bool MarkerIsBehind() override;
};

}  // namespace dl
