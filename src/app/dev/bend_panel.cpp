/*
 * Keeps a CurvedControls object in the scene while the sliders are switched on: SetShown adds one
 * at once and subscribes to scene loads, so that a newly loaded scene gets its own.
 */
#include "app/dev/bend_panel.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/visual.hpp"
#include "track/curved_world.hpp"

namespace dl::app {

void BendPanel::SetShown(bool shown) {
    // Without this, a repeated true would add a second object.
    if (shown == shown_) return;
    shown_ = shown;
    if (shown) {
        AddToScene();
        sceneLoaded_ = engine_.sceneLoaded().Connect([this](const std::string&) { AddToScene(); });
    } else {
        sceneLoaded_.Disconnect();
        // The reference may point at nothing by now, hence the null check.
        if (GameObject* panel = panel_.get()) engine_.Destroy(*panel);
        panel_ = {};
    }
}

void BendPanel::AddToScene() {
    GameObject& object = engine_.CreateObject("CurvedControls");
    auto& controls = object.AddComponent<CurvedControls>();
    for (SetShaderOffsets* s : engine_.FindObjectsOfType<SetShaderOffsets>(true)) {
        auto* r = s->GetComponent<MeshRenderer>();
        // Three objects sharing one material add a single entry.
        if (r && r->sharedMaterial &&
            std::find(controls.Mats.begin(), controls.Mats.end(), r->sharedMaterial) ==
                controls.Mats.end()) {
            controls.Mats.push_back(r->sharedMaterial);
        }
    }
    if (GameObject* cam = engine_.FindIncludingInactive("Main Camera")) controls.cam = cam->ref();
    panel_ = object.ref();
}

}  // namespace dl::app
