#pragma once
// The in-run interface of the play scene: the "UIController" object with its widgets.
#include "core/run_widgets.hpp"
#include "platform/engine.hpp"

namespace dl {
class UIController;
}

namespace dl::scenes {

// Every HUD widget keeps this far from the screen's edges, clear of rounded corners, notches and
// the status bar.
inline constexpr float kHudSafeMargin = 20.0f;

// The HUD's drawing layers: counters, icons and the boost buttons (layers 0 and 1) under the
// panels, a panel's buttons over it, and the countdown digits over every panel (the resume
// countdown runs while the pause panel is still up). The advert banner and card of the ads service
// draw higher still.
inline constexpr int kPanelLayer = 5;
inline constexpr int kPanelButtonLayer = 6;
// The game-over panel, over the revive offer's panel and buttons, which close under it.
inline constexpr int kEndPanelLayer = 7;
inline constexpr int kCountdownLayer = 50;

struct Hud {
    GameObject& root;  // the object named "UIController"
    UIController& ui;
    // What the run controller's revive and game-over flow shows and writes.
    RunWidgets run;
};

// Builds the canvas and the HUD.
Hud BuildHud(Engine& engine);

}  // namespace dl::scenes
