#pragma once
// The coins laid ahead when the jump power-up starts.
#include "platform/component.hpp"
#include "platform/signal.hpp"

namespace dl {

class JumpCoinsScript : public Component {
  public:
    static inline JumpCoinsScript* instance = nullptr;
    static constexpr float kAheadOfRunner = 20.0f;

    void Awake() override;
    void OnDestroy() override;

    // Lays the coins ahead of the runner's distance.
    void createJumpCoins(float runnerZ);

    // The jump power-up's start, connected by the scene builder.
    ScopedConnection jumpStarted;
};

}  // namespace dl
