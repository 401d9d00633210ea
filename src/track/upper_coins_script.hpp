#pragma once
// The coins that come with a flight: a long line high above the track when the jetpack starts,
// switching lane every ten coins, and a ready-made set of coins ahead when the jump power-up
// starts.
#include "platform/component.hpp"
#include "platform/signal.hpp"
#include "platform/task.hpp"

namespace dl {

class UpperCoinsScript : public Component {
  public:
    static inline UpperCoinsScript* instance = nullptr;
    static constexpr float kAheadOfRunner = 100.0f;
    static constexpr int kCoinsPerLane = 10;
    static constexpr float kCoinInterval = 0.01f;
    // The lane switch compares with this fixed x, not with the lane table.
    static constexpr float kSwitchX = 12.0f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Run on the power-up effects' component, which owns the line while it is laid.
    Task CreateJetpackCoins();
    float getCoinXPos(float x);

  private:
    ScopedConnection started_;
};

class JumpCoinsScript : public Component {
  public:
    static inline JumpCoinsScript* instance = nullptr;
    static constexpr float kAheadOfRunner = 20.0f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void createJumpCoins();

  private:
    ScopedConnection started_;
};

}  // namespace dl
