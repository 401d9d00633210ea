#pragma once
// The boosts of the play scene: the in-run boost buttons with their stock counters, the in-run
// boost store with one buy button per boost, the not-enough-coins popup, the coin shop (kept
// across scene loads) and the grants holder. The boost counters join the menu's, so every refresh
// of the boosts reaches them too.
#include "scenes/hud_scene.hpp"
#include "scenes/rewards_data.hpp"

namespace dl {
class MainMenuController;
}

namespace dl::scenes {

// The buy buttons' order in the store, which the boost buttons pass as their index.
enum BoostIndex { kHoverboardIndex = 0, kJetpackIndex = 1, kMagnetIndex = 2 };

void BuildBoosts(Engine& engine, const Hud& hud, MainMenuController& menu,
                 const data::BoostData& data);

}  // namespace dl::scenes
