#pragma once
// The chaser model's animation: "Running" on request (scene bindings may ask; the game does not).
#include "platform/component.hpp"

namespace dl {

class Animator;

class EnemyAnimationController : public Component {
  public:
    static inline EnemyAnimationController* instance = nullptr;

    Animator* _enemyAnimator = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void playAnimation();
};

}  // namespace dl
