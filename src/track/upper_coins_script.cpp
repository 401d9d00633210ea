/*
 * Places the coins for the jetpack and jump power-ups. Each component publishes itself in Awake
 * and, in Start, subscribes to its PlayerPowerManager signal if that manager exists. The jetpack
 * line is a coroutine that takes pooled coins one by one with a short wait between them, while the
 * jump coins are one template copied in a single call.
 */
#include "track/upper_coins_script.hpp"

#include "core/game_manager.hpp"
#include "platform/engine.hpp"
#include "platform/launch.hpp"
#include "powerups/player_power_manager.hpp"
#include "runner/player_script.hpp"
#include "track/object_pooling.hpp"
#include "track/object_pooling_manager.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] {
    UpperCoinsScript::instance = nullptr;
    JumpCoinsScript::instance = nullptr;
}};
}  // namespace

void UpperCoinsScript::Awake() { instance = this; }

void UpperCoinsScript::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void UpperCoinsScript::Start() {
    if (PlayerPowerManager* ppm = PlayerPowerManager::instance) {
        // The handler captures only the manager and looks up instance when the signal arrives, so
        // it does nothing once this component has cleared itself.
        started_ = ppm->jetpackStarted().Connect([ppm] {
            if (instance) ppm->StartCoroutine(instance->CreateJetpackCoins());
        });
    }
}

Task UpperCoinsScript::CreateJetpackCoins() {
    const GameManager* gm = GameManager::instance;
    const PlayerScript* runner = PlayerScript::instance;
    ObjectPoolingManager* pools = ObjectPoolingManager::instance;
    if (!gm || !runner || !pools || !pools->coinPool) co_return;
    int count = 0;
    float x = gm->lanePositions[static_cast<std::size_t>(runner->currentLane)];
    float z = runner->transform().position().z + kAheadOfRunner;
    // These settings are copied before the first wait, so the loop never uses gm after the scene
    // may have gone.
    const int total = gm->numberOfUpperCoins;
    const float height = gm->jetPackHeight;
    const float gap = gm->gapBetweenCoins;
    while (count < total) {
        ++count;
        // The switch comes before the coin is placed: coins 1 to 9 stay in the runner's lane, and
        // coin 10 is the first in the next one.
        if (count % kCoinsPerLane == 0) x = getCoinXPos(x);
        z += gap;
        GameObject& coin = pools->coinPool->GetObject();
        coin.transform().SetPosition({x, height, z});
        coin.SetActive(true);
        co_await WaitForSeconds{kCoinInterval};
        // The scene may have gone while we waited; the pools go with it.
        pools = ObjectPoolingManager::instance;
        if (!pools || !pools->coinPool) co_return;
    }
}

float UpperCoinsScript::getCoinXPos(float x) {
    const GameManager* gm = GameManager::instance;
    if (!gm) return x;
    // Any x but exactly kSwitchX leads to lane 1, and kSwitchX itself leads to a random outer
    // lane. The line therefore alternates between lane 1 and an outer lane only while lane 1 lies
    // at that x.
    if (x != kSwitchX) return gm->lanePositions[1];
    return engine().random().Range(0, 2) == 1 ? gm->lanePositions[2] : gm->lanePositions[0];
}

void JumpCoinsScript::Awake() { instance = this; }

void JumpCoinsScript::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void JumpCoinsScript::Start() {
    if (PlayerPowerManager* ppm = PlayerPowerManager::instance) {
        started_ = ppm->jumpStarted().Connect([] {
            if (instance) instance->createJumpCoins();
        });
    }
}

void JumpCoinsScript::createJumpCoins() {
    const GameManager* gm = GameManager::instance;
    const PlayerScript* runner = PlayerScript::instance;
    if (!gm || !runner || !gm->jumpCoins) return;
    engine().Instantiate(*gm->jumpCoins, {gm->lanePositions[0], gm->jumpHeight_P,
                                          runner->transform().position().z + kAheadOfRunner});
}

}  // namespace dl
