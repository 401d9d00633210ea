// The bot's model of the runner against the runner itself: the same command from the same state
// gives the same path, so the bot's plans hold in the game.
#include "bot/runner_model.hpp"

#include <gtest/gtest.h>

#include "bot_world.hpp"
#include "core/game_manager.hpp"
#include "runner/player_script.hpp"

namespace dl::bot {
namespace {

using test::BotWorld;

struct ModelCase {
    const char* name;
    const char* first;      // the runner's command, or "" for none
    const char* second;     // another 12 frames later, or ""
    bool ramp;              // a slanted train and a car ahead in the middle lane
    int frames = 90;        // how long it is followed
    float speed = 30.0f;    // the run's start speed
    float rampAt = 100.0f;  // where the slanted train begins
};

void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

Command Of(std::string_view c) {
    if (c == "up") return Command::Up;
    if (c == "down") return Command::Down;
    if (c == "left") return Command::Left;
    if (c == "right") return Command::Right;
    return Command::None;
}

void Send(PlayerScript& runner, std::string_view c) {
    if (c == "up") runner.UpSwiped();
    if (c == "down") runner.DownSwiped();
    if (c == "left") runner.LeftSwiped();
    if (c == "right") runner.RightSwiped();
}

class ModelAgainstTheRunner : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ModelAgainstTheRunner, FollowsTheSamePathFrameByFrame) {
    const ModelCase& c = GetParam();
    data::SceneData d = test::OpenRoad();
    d.gameManager.playerStartSpeed = c.speed;
    BotWorld w(0, 0, {}, d);
    if (c.ramp) {
        w.Place(scenes::MakeSlantTrainTemplate(), 1, c.rampAt);
        w.Place(scenes::MakeTrainCarTemplate("RedTrain"), 1, c.rampAt + 18.0f);
    }
    test::PlayFromMenu(w.h);
    w.h.RunFor(c.ramp ? 2.0 : 0.5);
    PlayerScript& runner = *PlayerScript::instance;

    TrackView view;
    LookAhead(w.h.engine(), GameManager::Tuning().lanePositions,
              runner.transform().position().z - 2.0f, runner.transform().position().z + 150.0f,
              view);
    RunnerTuning tuning;
    tuning.laneX = GameManager::Tuning().lanePositions;
    tuning.laneSpeed = GameManager::Tuning().playerLeftRightSpeed;
    const RunnerModel model(tuning, view);
    RunnerState s;
    const glm::vec3 p = runner.transform().position();
    s.x = p.x;
    s.y = p.y;
    s.z = p.z;
    s.vy = runner.moveDirection.y;
    s.vz = runner.moveDirection.z;
    s.speed = runner.speed;
    s.grounded = runner.controller->isGrounded();

    float worst = 0.0f;
    for (int frame = 0; frame < c.frames; ++frame) {
        // A command given between two frames, as a stroke's release is.
        const char* command = frame == 0 ? c.first : frame == 12 ? c.second : "";
        if (*command) {
            Send(runner, command);
            model.Apply(s, Of(command));
        }
        w.h.Step();
        ASSERT_FALSE(model.Step(s, static_cast<float>(test::Harness::kFrame)).crashed);
        const glm::vec3 q = runner.transform().position();
        worst = std::max({worst, std::abs(q.x - s.x), std::abs(q.y - s.y), std::abs(q.z - s.z)});
        EXPECT_EQ(runner.isRolling, s.rolling) << "frame " << frame;
    }
    EXPECT_EQ(Game::gameState.get(), GameState::Playing);
    EXPECT_LT(worst, 0.1f) << "the model strays from the runner";
}

INSTANTIATE_TEST_SUITE_P(
    , ModelAgainstTheRunner,
    ::testing::Values(ModelCase{"Jump", "up", "", false},
                      ModelCase{"JumpThenFastDrop", "up", "down", false},
                      ModelCase{"Roll", "down", "", false},
                      ModelCase{"RollThenLaneChangeEndsIt", "down", "left", false},
                      ModelCase{"TwoLaneChanges", "right", "left", false},
                      ModelCase{"UpARampOntoTheRoofs", "", "", true},
                      // On along the roof, off its end and down: the
                      // runner stays on it for the part of the frame it
                      // is still over it.
                      ModelCase{"OffTheEndOfTheRoofs", "", "", true, 170},
                      // At top speed the ramp lifts the feet most of the
                      // way to the roof in the last frame on it.
                      ModelCase{"UpARampAtTopSpeed", "", "", true, 120, 60.0f, 190.0f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dl::bot
