#pragma once
// The chaser: a running figure set behind the runner when the scene starts. It has no motion of
// its own after that.
#include "platform/component.hpp"
#include "platform/game_object.hpp"

namespace dl {

class EnemyAI : public Component {
  public:
    static inline EnemyAI* instance = nullptr;

    static constexpr float kBehindRunner = 7.0f;
    static constexpr float kCloseEnough = 1.5f;
    static constexpr float kCameraPitchDegrees = 30.0f;

    ObjectRef Enemy;        // the chaser's model, with an animator
    ObjectRef _mainCamera;  // a camera whose angle the chaser sets at start; none is allowed

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void moveEnemy();
    void playEnemyAnimation();
};

}  // namespace dl
