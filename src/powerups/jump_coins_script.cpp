/*
 * Places the jump power-up's coins in front of the runner, through a single shared instance that
 * Awake sets and OnDestroy clears.
 */
#include "powerups/jump_coins_script.hpp"

#include "core/game_manager.hpp"
#include "platform/engine.hpp"
#include "platform/launch.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { JumpCoinsScript::instance = nullptr; }};
}  // namespace

void JumpCoinsScript::Awake() { instance = this; }

void JumpCoinsScript::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void JumpCoinsScript::createJumpCoins(float runnerZ) {
    const GameManager* gm = GameManager::instance;
    if (!gm || !gm->jumpCoins) return;
    // A runner at z 100 gets the coins at z 120, at the x of lane entry 0.
    engine().Instantiate(*gm->jumpCoins,
                         {gm->lanePositions[0], gm->jumpHeight_P, runnerZ + kAheadOfRunner});
}

}  // namespace dl
