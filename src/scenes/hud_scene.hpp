#pragma once
// The in-run interface of the play scene: the "UIController" object with its widgets.
#include "core/run_widgets.hpp"
#include "platform/engine.hpp"

namespace dl {
class UIController;
}

namespace dl::scenes {

struct Hud {
    GameObject& root;  // the object named "UIController"
    UIController& ui;
    // What the run controller's revive and game-over flow shows and writes.
    RunWidgets run;
};

// Builds the canvas and the HUD.
Hud BuildHud(Engine& engine);

}  // namespace dl::scenes
