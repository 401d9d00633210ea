#pragma once
// The coins that come with the jetpack: a long line high above the track, switching lane every ten
// coins.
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
    void OnDestroy() override;

    // Lays the line from the runner's lane and distance. Run on the power-up effects' component,
    // which owns the line while it is laid.
    Task CreateJetpackCoins(int runnerLane, float runnerZ);
    float getCoinXPos(float x);

    // The jetpack's start, connected by the scene builder, which knows where the runner is.
    ScopedConnection jetpackStarted;
};

}  // namespace dl
