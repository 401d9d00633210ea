/*
 * Hooks the scene-loaded signal to build a CurvedControls object and hand it the scene's materials
 * and main camera.
 */
#include "app/dev_panels.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/visual.hpp"
#include "track/curved_world.hpp"

namespace dl::app {

ScopedConnection AddDevPanelsOnSceneLoad(Engine& engine) {
    // The handler holds the engine by reference, so the engine must outlive the returned
    // connection.
    return engine.sceneLoaded().Connect([&engine](const std::string&) {
        auto& controls = engine.CreateObject("CurvedControls").AddComponent<CurvedControls>();
        for (SetShaderOffsets* s : engine.FindObjectsOfType<SetShaderOffsets>(true)) {
            auto* r = s->GetComponent<MeshRenderer>();
            // Objects may share a material, so it is listed only once; those without a renderer or
            // material are passed over.
            if (r && r->sharedMaterial &&
                std::find(controls.Mats.begin(), controls.Mats.end(), r->sharedMaterial) ==
                    controls.Mats.end()) {
                controls.Mats.push_back(r->sharedMaterial);
            }
        }
        if (GameObject* cam = engine.FindIncludingInactive("Main Camera"))
            controls.cam = cam->ref();
    });
}

}  // namespace dl::app
