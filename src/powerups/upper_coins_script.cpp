#include "powerups/upper_coins_script.hpp"

#include <algorithm>

#include "core/game_manager.hpp"
#include "platform/engine.hpp"
#include "platform/launch.hpp"
#include "track/object_pooling.hpp"
#include "track/object_pooling_manager.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { UpperCoinsScript::instance = nullptr; }};
}  // namespace

void UpperCoinsScript::Awake() { instance = this; }

void UpperCoinsScript::OnDestroy() {
    if (instance == this) instance = nullptr;
}

Task UpperCoinsScript::CreateJetpackCoins(int runnerLane, float runnerZ) {
    const GameManager* gm = GameManager::instance;
    ObjectPoolingManager* pools = ObjectPoolingManager::instance;
    if (!gm || !pools || !pools->coinPool) co_return;
    int count = 0;
    float x = gm->lanePositions[static_cast<std::size_t>(std::clamp(runnerLane, 0, 2))];
    // Kept in the coordinates the scene was built in: the world may be moved back while the line
    // is laid (a floating origin), and each coin goes where the line is then.
    double z = engine().worldOrigin().z + runnerZ + kAheadOfRunner;
    const int total = gm->numberOfUpperCoins;
    const float height = gm->jetPackHeight;
    const float gap = gm->gapBetweenCoins;
    while (count < total) {
        ++count;
        if (count % kCoinsPerLane == 0) x = getCoinXPos(x);
        z += gap;
        GameObject& coin = pools->coinPool->GetObject();
        coin.transform().SetPosition({x, height, static_cast<float>(z - engine().worldOrigin().z)});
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
    if (x != kSwitchX) return gm->lanePositions[1];
    return engine().random().Range(0, 2) == 1 ? gm->lanePositions[2] : gm->lanePositions[0];
}

}  // namespace dl
