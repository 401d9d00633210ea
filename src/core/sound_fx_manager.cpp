/*
 * Keeps the scene's sound sources at the player's volumes, set once at start and again when either
 * volume setting changes.
 */
#include "core/sound_fx_manager.hpp"

#include "core/comfort_settings.hpp"
#include "platform/engine.hpp"
#include "platform/launch.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { SoundFxManager::instance = nullptr; }};
}

void SoundFxManager::Awake() { instance = this; }

void SoundFxManager::Start() {
    // With no comfort settings object there is nothing to follow, and the volumes are set just
    // this once.
    if (ComfortSettings* comfort = ComfortSettings::instance) {
        comfortChanged_ = comfort->changed().Connect([this](ComfortSetting s) {
            if (s == ComfortSetting::MusicVolume || s == ComfortSetting::EffectsVolume)
                ApplyVolumes();
        });
    }
    ApplyVolumes();
}

void SoundFxManager::OnDestroy() {
    // A holder that woke later may already have taken the pointer, so only its own entry is
    // cleared.
    if (instance == this) instance = nullptr;
}

std::array<AudioSource*, 16> SoundFxManager::All() const {
    return {gameMusic,      buttonTapSound,  jumpSound,          coinCollectSound,
            gameOverSound,  whopSound,       hoverSound,         powerStartSound,
            powerEndSound,  reviveSound,     purchaseSound,      claimSound,
            panelOpenSound, panelCloseSound, countdownTickSound, smashSound};
}

void SoundFxManager::ApplyVolumes() {
    const Comfort& c = CurrentComfort();
    for (AudioSource* a : All()) {
        // The scene may leave a source out, so null entries are skipped.
        if (a) a->volume = a == gameMusic ? c.musicGain() : c.effectsGain();
    }
    engine().trace().Event("sound", {{"music", c.musicGain()}, {"effects", c.effectsGain()}});
}

}  // namespace dl
