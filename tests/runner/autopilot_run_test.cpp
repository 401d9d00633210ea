// The booster's autopilot on the game's own track, for minutes of running.
#include <gtest/gtest.h>

#include "core/game.hpp"
#include "powerups/player_power_manager.hpp"
#include "runner/player_script.hpp"
#include "scenes/play_scene.hpp"
#include "support/harness.hpp"
#include "support/play_scene.hpp"

namespace dl {
namespace {

struct Steering {
    int laneChanges = 0;
    float highest = 0.0f;
    int rolls = 0;
};

// An invulnerable runner, so that a run lasts whatever the autopilot does, and no pickups, so
// that nothing but a jump lifts it.
Steering RunWithBooster(bool booster, double seconds) {
    test::Harness h(7);
    data::SceneData d = test::GameData();
    d.runner.invulnerable = true;
    d.track.powerUps.clear();
    d.movers.autopilot.isBoosterEnabled = booster;
    test::LoadPlayScene(h, d);
    PlayerScript* runner = PlayerScript::instance;
    test::PlayFromMenu(h);
    Steering s;
    int lane = runner->currentLane;
    bool rolling = false;
    const double end = h.engine().time().time() + seconds;
    while (h.engine().time().time() < end) {
        h.Step();
        s.laneChanges += runner->currentLane != lane;
        lane = runner->currentLane;
        s.rolls += runner->isRolling && !rolling;
        rolling = runner->isRolling;
        s.highest = std::max(s.highest, runner->transform().position().y);
    }
    EXPECT_EQ(Game::gameState, GameState::Playing);
    return s;
}

TEST(AutopilotOnTheTrack, WithTheBoosterOffItNeverSteersInThreeMinutes) {
    const Steering off = RunWithBooster(false, 180.0);
    EXPECT_EQ(off.laneChanges, 0);
    EXPECT_EQ(off.rolls, 0);
    EXPECT_EQ(off.highest, 0.0f) << "no jumps";
    // The same track with the booster on: the autopilot does steer, jump and roll there.
    const Steering on = RunWithBooster(true, 60.0);
    EXPECT_GT(on.laneChanges, 5);
    EXPECT_GT(on.rolls, 0);
    EXPECT_GT(on.highest, 2.0f);
}

}  // namespace
}  // namespace dl
