#include "track/power_up_generator.hpp"

#include "platform/launch.hpp"
#include "track/lanes.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { PowerUpGenerator::instance = nullptr; }};
}

void PowerUpGenerator::Awake() { instance = this; }

void PowerUpGenerator::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void PowerUpGenerator::GenerateRandomPower(glm::vec3 position) {
    if (isPowerOnScreen) return;
    isPowerOnScreen = true;
    // The gate stays closed under the booster: only a power-up end or a gem opens it again.
    if (isBoosterEnabled && isBoosterEnabled()) return;
    if (powerUps.empty()) return;
    // The lane is drawn before the template.
    const int r = engine().random().Range(0, 3);
    const int q = engine().random().Range(0, static_cast<int>(powerUps.size()));
    const Template* pickup = powerUps[static_cast<std::size_t>(q)];
    if (!pickup) return;
    const glm::vec3 at{LanePositions()[static_cast<std::size_t>(r)], position.y, position.z};
    engine().Instantiate(*pickup, at);
    engine().trace().Event(
        "pickup",
        {{"template", pickup->name}, {"x", at.x}, {"z", engine().worldOrigin().z + at.z}});
}

}  // namespace dl
