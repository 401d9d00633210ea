#pragma once
// The player's comfort in the play scene: the settings holder, the options panel, the controls
// page of the tips panel, the first-run tip about Escape, and the connections that make every
// panel follow the text size, the HUD follow the hand, the obstacles follow the contrast setting
// and the pause key press pause.
#include "platform/engine.hpp"

namespace dl {
class MainMenuController;
}

namespace dl::scenes {

struct Hud;

// Made first in the scene, so that everything made after it reads the settings at its start.
void BuildComfortSettings(Engine& engine);

// The options panel over the settings panel, and the settings panel's button that opens it at
// `at` (the panel's own coordinates).
void BuildOptionsPanel(Engine& engine, GameObject& menuRoot, GameObject& settingsPanel,
                       glm::vec2 at);

// The tips panel's controls page (the tips themselves are on `tipsPage`), and the button at `at`
// that turns the pages.
void BuildControlsPage(Engine& engine, GameObject& tipsPanel, GameObject& tipsPage, glm::vec2 at);

// A strip over the bottom of the main panel, shown on the first launch only.
void BuildFirstRunTip(Engine& engine, GameObject& mainPanel);

// Last in the scene, once every panel is there: the text size for every panel (the HUD's with the
// hand), the pause key, the obstacles' looks.
void WireComfort(Engine& engine, const Hud& hud);

}  // namespace dl::scenes
