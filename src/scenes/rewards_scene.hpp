#pragma once
// The rewards of the play scene: the daily reward's panel (opened from a button of the main panel),
// the consent dialog (asked as the menu starts), and the rate-us prompt of the game-over screen.
#include <string>

#include "scenes/hud_scene.hpp"
#include "scenes/rewards_data.hpp"
#include "scenes/scene_links.hpp"

namespace dl {
class MainMenuController;
}

namespace dl::scenes {

void BuildDailyReward(Engine& engine, MainMenuController& menu, const data::DailyRewardData& data);
void BuildConsent(Engine& engine, MainMenuController& menu, const data::RewardsData& data);
// The prompt shows when the game-over panel's entrance has played; its Rate goes home through the
// interface. The connections are kept by `links`.
void BuildRateUs(Engine& engine, const Hud& hud, const std::string& storePage, SceneLinks& links);

}  // namespace dl::scenes
