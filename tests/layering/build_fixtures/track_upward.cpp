// A source of track's that calls up into the HUD: it must not build, as track does not link hud.
#include "hud/ui_controller.hpp"
#include "track/lanes.hpp"

namespace dl {

int FixtureScoreOffset() { return UIController::kScoreOffset; }

}  // namespace dl
