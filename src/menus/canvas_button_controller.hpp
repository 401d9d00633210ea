#pragma once
// Hooks the buttons named "Button_StartEffect" among its object's direct children to the particle
// effects' test effect. A developer aid for looking at effects on a canvas.
#include "platform/component.hpp"
#include "platform/game_object.hpp"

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

class CanvasButtonController : public Component {
  public:
    // The child looked at last while scanning at start-up.
    ObjectRef child;

    void Start() override;
    void OnButtonStartEffect();
};

}  // namespace dl
