/*
 * Fetches the Animator on its own object in Start and plays "Running" on it when asked; a call
 * before Start, or without an Animator, does nothing.
 */
#include "runner/enemy_animation_controller.hpp"

#include "platform/animator.hpp"
#include "platform/game_object.hpp"
#include "platform/launch.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { EnemyAnimationController::instance = nullptr; }};
}

void EnemyAnimationController::Awake() { instance = this; }

void EnemyAnimationController::OnDestroy() {
    // Leaves the pointer alone if another instance has taken it over.
    if (instance == this) instance = nullptr;
}

void EnemyAnimationController::Start() { _enemyAnimator = GetComponent<Animator>(); }

void EnemyAnimationController::playAnimation() {
    if (_enemyAnimator) _enemyAnimator->Play("Running");
}

}  // namespace dl
