#pragma once
// The curved-world sliders (CurvedControls) while the developer wants them: put into the scene
// shown when switched on and into every scene that loads after, taken out when switched off. Out
// of the scene otherwise, so that the developer aids leave the game's objects as they are.
#include "platform/game_object.hpp"
#include "platform/signal.hpp"

namespace dl {
class Engine;
}

namespace dl::app {

class BendPanel {
  public:
    explicit BendPanel(Engine& engine) : engine_(engine) {}
    [[nodiscard]] bool shown() const noexcept { return shown_; }
    void SetShown(bool shown);

  private:
    // The sliders bend the materials that the scene's SetShaderOffsets objects share and slide
    // the main camera.
    void AddToScene();

    Engine& engine_;
    bool shown_ = false;
    ObjectRef panel_;
    ScopedConnection sceneLoaded_;
};

}  // namespace dl::app
