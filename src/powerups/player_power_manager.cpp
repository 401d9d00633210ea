#include "powerups/player_power_manager.hpp"

#include "platform/launch.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { PlayerPowerManager::instance = nullptr; }};
}

void PlayerPowerManager::Awake() { instance = this; }

void PlayerPowerManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace dl
