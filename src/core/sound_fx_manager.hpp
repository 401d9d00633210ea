#pragma once
// The holder of the game's seven sound sources; the music toggle mutes them all.
#include "platform/animator.hpp"
#include "platform/component.hpp"
#include "platform/game_object.hpp"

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
    void OnDestroy() override;

    // Plays `source` if the scene gave one.
    static void PlayIfAny(AudioSource* source) {
        if (source) source->Play();
    }
};

}  // namespace dl
