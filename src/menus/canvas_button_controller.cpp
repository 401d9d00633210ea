/*
 * Wires the canvas once, at start-up: matching child buttons get a listener that leads to
 * OnButtonStartEffect, which does nothing while there is no ParticleEffects instance. Children
 * added later are not hooked.
 */
#include "menus/canvas_button_controller.hpp"

#include "menus/particle_effects.hpp"
#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "platform/visual.hpp"

namespace dl {

void CanvasButtonController::Start() {
    for (GameObject* c : gameObject().children()) {
        // Recorded before the name test, so it ends up as the last child, whatever its name.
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
