#pragma once
// The holder of the game's seven sound sources; the music toggle mutes them all. The music source
// plays at the player's music volume, the other six at the effects volume.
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

    void Awake() override;
    // Sets the volumes, and follows the comfort settings' changes from then on.
    void Start() override;
    void OnDestroy() override;

    // Plays `source` if the scene gave one.
    static void PlayIfAny(AudioSource* source) {
        if (source) source->Play();
    }

  private:
    void ApplyVolumes();

    ScopedConnection comfortChanged_;
};

}  // namespace dl
