#pragma once
// The in-run interface of the play scene: the "UIController" object with its widgets.
#include "platform/engine.hpp"

namespace dl::scenes {

// Builds the canvas and the HUD; returns the object named "UIController".
GameObject& BuildHud(Engine& engine);

}  // namespace dl::scenes
