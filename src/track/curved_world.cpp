/*
 * Writes the track's bend into shared materials, from two sources. SetShaderOffsets copies the run
 * controller's value once at Start, while CurvedControls draws sliders and writes only what
 * changed during the current pass. The last writer wins, since both set the same material
 * property.
 */
#include "track/curved_world.hpp"

#include "core/game_manager.hpp"
#include "platform/visual.hpp"

namespace dl {

void SetShaderOffsets::Start() {
    auto* renderer = GetComponent<MeshRenderer>();
    // GameManager must have set its instance by now; otherwise the material keeps the bend it had,
    // as there is no second try.
    if (!renderer || !renderer->sharedMaterial || !GameManager::instance) return;
    renderer->sharedMaterial->SetVector(kCurveProperty, GameManager::instance->platformCurveAmount);
}

void CurvedControls::OnGUI(DevGui& gui) {
    const glm::vec2 offsetBefore = Offset;
    const float camPosBefore = camPos;
    // Offset may already be 0 while the materials carry the run's bend. Comparing values would
    // then miss the press, so the flag forces the write.
    bool zeroPressed = false;
    const glm::vec2 screen = gui.screenSize();
    gui.BeginArea({5.0f, 5.0f}, {screen.x - 10.0f, screen.y - 10.0f});
    gui.BeginHorizontal();
    gui.Label("xOffset", 100.0f);
    Offset.x = gui.HorizontalSlider("xOffset", Offset.x, -20.0f, 20.0f);
    if (gui.Button("0", 30.0f)) {
        Offset.x = 0.0f;
        zeroPressed = true;
    }
    gui.EndHorizontal();
    gui.BeginHorizontal();
    gui.Label("yOffset", 100.0f);
    Offset.y = gui.HorizontalSlider("yOffset", Offset.y, -20.0f, 20.0f);
    if (gui.Button("0", 30.0f)) {
        Offset.y = 0.0f;
        zeroPressed = true;
    }
    gui.EndHorizontal();
    gui.BeginHorizontal();
    gui.Label("Cam pos", 100.0f);
    camPos = gui.HorizontalSlider("Cam pos", camPos, -40.0f, 30.0f);
    gui.EndHorizontal();
    gui.EndArea();

    if (Offset != offsetBefore || zeroPressed) {
        for (const MaterialPtr& m : Mats) {
            if (m) m->SetVector(kCurveProperty, {Offset.x, Offset.y, 0.0f, 0.0f});
        }
    }
    // Written on every pass, this would hold the camera behind the start after each drawn frame,
    // where the despawn checks would see it instead of the follow's.
    if (GameObject* c = cam.get(); c && camPos != camPosBefore) {
        const glm::vec3 p = c->transform().position();
        // Only z comes from the slider; x and y stay where the camera is.
        c->transform().SetPosition({p.x, p.y, camPos});
    }
}

}  // namespace dl
