#pragma once
// The pause key (the player's binding, or Start on a gamepad) presses the run's pause button
// while it is shown, and the pause panel's resume button while that is. Where the game cannot
// quit (a browser's page), Escape presses the pause button too.
#include "platform/component.hpp"
#include "platform/ui.hpp"

namespace dl {

class PauseKey : public Component {
  public:
    Button* pauseButton = nullptr;
    Button* resumeButton = nullptr;

    void Update() override;
};

}  // namespace dl
