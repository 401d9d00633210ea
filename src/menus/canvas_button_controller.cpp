#include "menus/canvas_button_controller.hpp"

#include "platform/engine.hpp"
#include "platform/launch.hpp"
#include "platform/ui.hpp"
#include "platform/visual.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { ParticleEffects::instance = nullptr; }};
}  // namespace

void ParticleEffects::OnDestroy() {
    if (instance == this) instance = nullptr;
}

GameObject& ParticleEffects::PlayTestEffect() {
    GameObject& burst = engine().CreateObject("TestEffect", &gameObject());
    // The renderer animates a burst from the moment it first draws it.
    burst.AddComponent<MeshRenderer>().mesh = MeshKind::Burst;
    engine().Destroy(burst, testEffectSeconds);
    return burst;
}

void CanvasButtonController::Start() {
    for (GameObject* c : gameObject().children()) {
        child = c->ref();
        if (c->name() != "Button_StartEffect") continue;
        if (auto* button = c->GetComponent<Button>()) {
            // The button may outlive this controller (re-parented); the handle notices.
            button->AddListener("OnButtonStartEffect", [self = gameObject().ref(), this] {
                if (self) OnButtonStartEffect();
            });
        }
    }
}

void CanvasButtonController::OnButtonStartEffect() {
    if (ParticleEffects::instance) ParticleEffects::instance->PlayTestEffect();
}

}  // namespace dl
