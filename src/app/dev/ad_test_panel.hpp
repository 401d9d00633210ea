#pragma once
// The advert test buttons: every advert kind at every placement through the ads manager, the
// stand-in service's availability per kind (and the --ads choices, live), finishing or failing
// the rewarded video on screen, and sending the app to the background and back.
#include <optional>
#include <vector>

#include "app/dev/dev_action.hpp"
#include "platform/dev_gui.hpp"

namespace dl {
class Engine;
}

namespace dl::app {

class AdTestPanel {
  public:
    explicit AdTestPanel(Engine& engine) : engine_(engine) {}
    // Lays the panel out; what was clicked goes to `later`.
    void OnGUI(DevGui& gui, std::vector<DevAction>& later);

  private:
    Engine& engine_;
    // The frequency cap the app set up, for the choice that puts it back.
    std::optional<float> configuredCap_;
};

}  // namespace dl::app
