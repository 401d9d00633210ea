/*
 * Publishes itself as the instance and loads the stored gem count at Start, so other code should
 * not expect either earlier.
 */
#include "track/gem_generator.hpp"

#include "core/stored_keys.hpp"
#include "platform/engine.hpp"
#include "platform/launch.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { GemGenerator::instance = nullptr; }};
}

void GemGenerator::Start() {
    instance = this;
    gemsCount = keys::GemsCount.Read(engine().prefs());
}

void GemGenerator::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace dl
