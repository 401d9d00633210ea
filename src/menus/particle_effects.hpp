#pragma once
// The scene's particle effects.
#include "platform/component.hpp"

namespace dl {

// The particle effects of the scene, one of them, reached through `instance`. Its test effect is a
// burst at its own object's place that goes away when the burst is over.
class ParticleEffects : public Component {
  public:
    static inline ParticleEffects* instance = nullptr;
    float testEffectSeconds = 1.0f;  // game time

    void Awake() override { instance = this; }
    void OnDestroy() override;

    // The burst's object.
    GameObject& PlayTestEffect();
};

}  // namespace dl
