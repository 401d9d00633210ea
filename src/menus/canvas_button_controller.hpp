#pragma once
// Hooks the buttons named "Button_StartEffect" among its object's direct children to the particle
// effects' test effect. A developer aid for looking at effects on a canvas.
#include "platform/component.hpp"
#include "platform/game_object.hpp"

namespace dl {

class CanvasButtonController : public Component {
  public:
    // The child looked at last while scanning at start-up.
    ObjectRef child;

    void Start() override;
    void OnButtonStartEffect();
};

}  // namespace dl
