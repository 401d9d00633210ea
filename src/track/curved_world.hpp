#pragma once
// The curved world: the track's shared material bends by its "_QOffset" vector, set from the run
// controller's platformCurveAmount; a developer panel bends it by hand and slides the camera.
#include <glm/vec2.hpp>
#include <vector>

#include "platform/dev_gui.hpp"
#include "platform/game_object.hpp"
#include "platform/material.hpp"

namespace dl {

inline constexpr const char* kCurveProperty = "_QOffset";

// On an object with a renderer: just before its first frame, copies platformCurveAmount into the
// renderer's shared material, so every object drawn with that material bends alike.
class SetShaderOffsets : public Component {
  public:
    void Start() override;
};

// The bend sliders. A pass that moves a slider (or presses a "0") sets the materials' bend or the
// camera's z from it; other passes touch neither, since the run sets the bend at start and the
// camera follow places the camera every frame.
class CurvedControls : public GuiBehaviour {
  public:
    glm::vec2 Offset{0.0f, 0.0f};
    float camPos = -20.0f;
    std::vector<MaterialPtr> Mats;
    ObjectRef cam;

    void OnGUI(DevGui& gui) override;
};

}  // namespace dl
