#pragma once
// The developer panels of --dev: added to every scene as it loads.
#include "platform/signal.hpp"

namespace dl {
class Engine;
}

namespace dl::app {

// Adds the curved-world sliders to each scene that loads while the connection is held: they bend
// the materials that the scene's SetShaderOffsets objects share and slide the main camera.
[[nodiscard]] ScopedConnection AddDevPanelsOnSceneLoad(Engine& engine);

}  // namespace dl::app
