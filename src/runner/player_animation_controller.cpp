/*
 * Plays the runner's "Run" animation at once or after a delay, and ends a roll at the same time.
 * Requests come as direct calls or through the game manager's signal, which is connected in Start.
 */
#include "runner/player_animation_controller.hpp"

#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "platform/launch.hpp"
#include "runner/player_script.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { PlayerAnimationController::instance = nullptr; }};
}

void PlayerAnimationController::Awake() { instance = this; }

void PlayerAnimationController::Start() {
    animator_ = GetComponent<Animator>();
    if (GameManager::instance) {
        resumed_ =
            GameManager::instance->runAnimationRequested().Connect([this] { PlayRunAnimation(); });
    }
}

void PlayerAnimationController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void PlayerAnimationController::PlayRunAnimation() {
    // The roll ends even if the run is not Playing. PlayerCollisionDetector reads this flag to let
    // a rolling runner pass a large barricade.
    if (PlayerScript::instance) PlayerScript::instance->isRolling = false;
    if (Game::gameState == GameState::Playing && animator_) animator_->Play("Run");
}

void PlayerAnimationController::PlayRunAnimationAfter(float seconds) {
    Invoke(kRequestName, seconds, [this] { PlayRunAnimation(); });
}

// Jumps and rolls call this so that a "Run" still waiting from an earlier move does not cut their
// animation short.
void PlayerAnimationController::CancelRunAnimation() { CancelInvoke(); }

}  // namespace dl
