#pragma once
// The holder of the game's sound sources; the music toggle mutes them all. The music source plays
// at the player's music volume, the others at the effects volume.
#include <array>

#include "platform/animator.hpp"
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/signal.hpp"

namespace dl {

class SoundFxManager : public Component {
  public:
    static inline SoundFxManager* instance = nullptr;

    AudioSource* gameMusic = nullptr;
    AudioSource* buttonTapSound = nullptr;
    AudioSource* jumpSound = nullptr;
    AudioSource* coinCollectSound = nullptr;
    AudioSource* gameOverSound = nullptr;
    AudioSource* whopSound = nullptr;
    AudioSource* hoverSound = nullptr;
    // The feedback's cues, heard on events that have no sound of the rules' own.
    AudioSource* powerStartSound = nullptr;
    AudioSource* powerEndSound = nullptr;
    AudioSource* reviveSound = nullptr;
    AudioSource* purchaseSound = nullptr;
    AudioSource* claimSound = nullptr;
    AudioSource* panelOpenSound = nullptr;
    AudioSource* panelCloseSound = nullptr;
    AudioSource* countdownTickSound = nullptr;
    AudioSource* smashSound = nullptr;

    // Every source above, the music first.
    [[nodiscard]] std::array<AudioSource*, 16> All() const;

    void Awake() override;
    // Sets the volumes, and follows the comfort settings' changes from then on.
    void Start() override;
    void OnDestroy() override;

    // Plays `source` if the scene gave one.
    static void PlayIfAny(AudioSource* source) {
        if (source) source->Play();
    }
    // Plays the holder's source of that member, if there is a holder and it has one.
    static void Cue(AudioSource* SoundFxManager::*which) {
        if (instance) PlayIfAny(instance->*which);
    }

  private:
    void ApplyVolumes();

    ScopedConnection comfortChanged_;
};

}  // namespace dl
