#pragma once
// Everything the runner touches, decided by the other object's tag: coins, gems and power-ups,
// side hits, and head-on hits that crash the run unless a power-up protects the runner.
#include "platform/component.hpp"
#include "platform/game_object.hpp"

namespace dl {

class PlayerCollisionDetector : public Component {
  public:
    // Test aid: a head-on hit does not end the run (everything else as usual).
    bool invulnerable = false;

    void OnTriggerEnter(GameObject& other) override;

  private:
    void Obstacle(GameObject& hit, bool rollProtects);
};

// Keeps the run's coin count and pays a hoverboard for the 2000th coin.
class GamePlayGUI : public Component {
  public:
    static inline GamePlayGUI* instance = nullptr;
    static constexpr int kHoverboardBonusAt = 2000;

    int coinsCollected = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnCoinCollected();

  private:
    ObjectRef uiController_;  // found just before the first frame
};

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
};

}  // namespace dl
