// The bot in the play scene: it presses play, plays, revives with a gem, goes home without one.
#include <gtest/gtest.h>

#include "bot_world.hpp"
#include "core/game.hpp"
#include "core/stored_keys.hpp"
#include "runner/player_script.hpp"

namespace dl {
namespace {

using test::BotWorld;

// Runs frames until `done` or a time limit (game frames); returns whether `done` came.
template <class Done>
bool RunUntil(BotWorld& w, Done done, int limit = 60 * 120) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        w.Frames(1);
    }
    return done();
}

float RunnerZ() { return PlayerScript::instance->transform().position().z; }

TEST(Autoplay, PressesPlayAndTakesEveryKindOfObstacle) {
    BotWorld w;
    // Each kind in the runner's way: a car, a small and a large barricade in its lane, then a
    // wall of cars with a ramp in the middle lane.
    w.Place(scenes::MakeTrainCarTemplate("RedTrain"), 1, 80.0f);
    w.Place(scenes::MakeSmallBarigadeTemplate(), 0, 150.0f);
    w.Place(scenes::MakeSmallBarigadeTemplate(), 1, 150.0f);
    w.Place(scenes::MakeSmallBarigadeTemplate(), 2, 150.0f);
    w.Place(scenes::MakeLargeBarigadeTemplate(), 0, 230.0f);
    w.Place(scenes::MakeLargeBarigadeTemplate(), 1, 230.0f);
    w.Place(scenes::MakeLargeBarigadeTemplate(), 2, 230.0f);
    for (int lane : {0, 2}) w.Place(scenes::MakeTrainCarTemplate("GreenTrain"), lane, 320.0f);
    w.Place(scenes::MakeSlantTrainTemplate(), 1, 320.0f);
    float highest = 0.0f;
    bool rolled = false;
    ASSERT_TRUE(RunUntil(w, [&] {
        highest = std::max(highest, PlayerScript::instance->transform().position().y);
        rolled |= PlayerScript::instance->isRolling;
        return RunnerZ() > 360.0f || Game::gameState == GameState::GameOver;
    }));
    EXPECT_EQ(Game::gameState.get(), GameState::Playing);
    ASSERT_FALSE(w.actions.empty());
    EXPECT_EQ(w.actions.front(), "press PlayButton");
    EXPECT_EQ(w.Count("press PlayButton"), 1) << "play pressed once, then the countdown";
    EXPECT_GT(w.Count("swipe up"), 0);
    EXPECT_GT(w.Count("swipe down"), 0);
    EXPECT_TRUE(rolled);
    EXPECT_GE(highest, 7.49f) << "up the ramp and onto the roofs";
    EXPECT_LE(w.actions.size(), 12u) << "no strokes for nothing";
}

TEST(Autoplay, RevivesWithAGemThenWithoutOneGoesHomeAndPlaysAgain) {
    BotWorld w(0, 1);
    // Two walls nobody gets through.
    for (float z : {120.0f, 400.0f}) {
        for (int lane = 0; lane < 3; ++lane)
            w.Place(scenes::MakeTrainCarTemplate("RedTrain"), lane, z);
    }
    ASSERT_TRUE(RunUntil(w, [&] { return w.Count("press saveMe") == 1; }));
    ASSERT_TRUE(RunUntil(w, [&] { return Game::gameState == GameState::Playing; }))
        << "the gem revived the run";
    // The run still on counts in the summary line (once the bot has seen a frame of it): it once
    // said 0 crashes here.
    w.Frames(1);
    EXPECT_NE(w.bot->Summary().find("one still on at"), std::string::npos) << w.bot->Summary();
    EXPECT_NE(w.bot->Summary().find(", 1 crashes, 1 revives,"), std::string::npos)
        << w.bot->Summary();
    ASSERT_TRUE(RunUntil(w, [&] { return w.Count("press HomeButton") == 1; }));
    EXPECT_EQ(w.Count("press saveMe"), 1) << "no gem left for the second crash";
    ASSERT_TRUE(RunUntil(w, [&] { return w.Count("press PlayButton") == 2; }));
    ASSERT_TRUE(RunUntil(w, [&] { return Game::gameState == GameState::Playing; }));
    ASSERT_EQ(w.bot->runs().size(), 1u);
    const bot::RunRecord& run = w.bot->runs().front();
    EXPECT_EQ(run.crashes, 2);
    EXPECT_EQ(run.revives, 1);
    w.Frames(1);
    EXPECT_EQ(w.bot->plans(bot::Autoplay::Why::Begin), 3) << "a plan for each start and revive";
    EXPECT_GT(run.length(), 9.0) << "from the press of play to the second wall";
    EXPECT_NE(w.bot->Summary().find(", 2 crashes, 1 revives,"), std::string::npos)
        << w.bot->Summary();
}

TEST(Autoplay, OnAnOpenRoadItPlansOnlyAsEachPlanRunsOut) {
    BotWorld w;
    ASSERT_TRUE(RunUntil(w, [] { return Game::gameState == GameState::Playing; }));
    const double start = w.h.engine().time().time();
    // Far enough for the world's origin to be moved back under it (past z = 512).
    ASSERT_TRUE(RunUntil(w, [] { return RunnerZ() > 700.0f || RunnerZ() < 300.0f; }));
    ASSERT_TRUE(RunUntil(w, [&] { return w.h.engine().time().time() - start > 25.0; }));
    ASSERT_NE(w.h.engine().worldOrigin().z, 0.0) << "the origin was moved";
    EXPECT_EQ(Game::gameState.get(), GameState::Playing);
    EXPECT_EQ(w.bot->strokes(), 0);
    using Why = bot::Autoplay::Why;
    // The model keeps step with the runner, the move of the origin included: no plan is left.
    EXPECT_EQ(w.bot->plans(Why::Left), 0);
    EXPECT_EQ(w.bot->plans(Why::Seen), 0);
    EXPECT_EQ(w.bot->plans(Why::Begin), 1);
    // One plan followed for 84 frames, then the next: not one every few frames.
    EXPECT_NEAR(w.bot->plans(Why::Due), 25.0 * 60.0 / 84.0, 2.0);
}

TEST(Autoplay, AnObstacleAppearingInThePlannedWayMakesItPlanAgainAndGoAround) {
    BotWorld w;
    ASSERT_TRUE(RunUntil(w, [] { return RunnerZ() > 60.0f; }));
    ASSERT_EQ(PlayerScript::instance->currentLane, 1);
    using Why = bot::Autoplay::Why;
    ASSERT_EQ(w.bot->plans(Why::Seen), 0);
    // A train put down in its lane, just ahead, while it follows a plan that knows nothing of it;
    // the plan would run on for up to 84 frames, well past it.
    const float z = RunnerZ() + 30.0f;
    w.Place(scenes::MakeTrainCarTemplate("RedTrain"), 1, z);
    ASSERT_TRUE(RunUntil(
        w, [&] { return RunnerZ() > z + 20.0f || Game::gameState == GameState::GameOver; }));
    EXPECT_EQ(Game::gameState.get(), GameState::Playing);
    EXPECT_EQ(w.bot->plans(Why::Seen), 1);
    EXPECT_NE(PlayerScript::instance->currentLane, 1);
}

TEST(Autoplay, WithNoSkillItMissesEveryStrokeAndRunsIntoTheFirstTrain) {
    bot::AutoplayOptions o;
    o.skill = 0.0f;
    BotWorld w(1, 0, o);
    w.Place(scenes::MakeTrainCarTemplate("RedTrain"), 1, 80.0f);
    ASSERT_TRUE(RunUntil(w, [&] { return Game::gameState == GameState::GameOver; }));
    EXPECT_GT(w.bot->strokes(), 0);
    EXPECT_EQ(w.bot->missed(), w.bot->strokes());
    EXPECT_EQ(w.actions, (std::vector<std::string>{"press PlayButton"}));
    // The plan counted on the stroke: without it the runner leaves the plan, which is made again.
    using Why = bot::Autoplay::Why;
    EXPECT_GE(w.bot->plans(Why::Missed) + w.bot->plans(Why::Left), 1);
}

TEST(Autoplay, AWallItCannotPassIsSmashedWithAHoverboardWhenItOwnsOne) {
    BotWorld w(1);
    for (int lane = 0; lane < 3; ++lane)
        w.Place(scenes::MakeTrainCarTemplate("RedTrain"), lane, 120.0f);
    ASSERT_TRUE(RunUntil(w, [&] { return RunnerZ() > 160.0f; }));
    EXPECT_EQ(Game::gameState.get(), GameState::Playing);
    EXPECT_EQ(w.Count("doubletap"), 1);
    EXPECT_EQ(keys::HoverBoard.Read(w.h.prefs()), 0) << "the board is used up";
}

}  // namespace
}  // namespace dl
