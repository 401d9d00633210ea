#include "track/gem_generator.hpp"

#include "core/game_manager.hpp"
#include "platform/engine.hpp"
#include "platform/launch.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { GemGenerator::instance = nullptr; }};
}

void GemGenerator::Start() {
    instance = this;
    gemsCount = engine().prefs().GetInt("gemsCount", 0);
    // The run controller saves this count when the runner crashes.
    if (GameManager::instance)
        GameManager::instance->inRunGems = [] { return instance ? instance->gemsCount : 0; };
}

void GemGenerator::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace dl
