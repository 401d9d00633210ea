#include "core/sound_fx_manager.hpp"

#include "platform/launch.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { SoundFxManager::instance = nullptr; }};
}

void SoundFxManager::Awake() { instance = this; }

void SoundFxManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace dl
