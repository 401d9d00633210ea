// A run far down the track moves exactly as far each frame as the runner asks: the world is moved
// back by whole segments (a floating origin) before floats get too coarse, and the distance run
// (the world's origin plus the runner's place) goes on across each move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "hud/ui_controller.hpp"
#include "support/play_scene.hpp"

namespace dl {
namespace {

struct EndlessCase {
    const char* name;
    float startZ;    // where the runner and the track start
    double seconds;  // of the run
    int shifts;      // moves of the world at least
};

class EndlessRun : public test::PlaySceneFixture,
                   public ::testing::WithParamInterface<EndlessCase> {};

TEST_P(EndlessRun, EachFrameMovesTheRunnerByExactlyWhatItAsked) {
    const EndlessCase& c = GetParam();
    data::SceneData d = test::GameData();
    d.runner.invulnerable = true;  // nothing ends the run or stands in its way
    d.track.startPos[2] += c.startZ;
    LoadScene(d);
    int shifts = 0;
    ScopedConnection counted = h.engine().worldShifted().Connect([&](glm::vec3) { ++shifts; });
    runner->transform().SetPosition({0.0f, 0.0f, c.startZ});
    Play();
    auto distance = [&] { return h.engine().worldOrigin().z + runner->transform().position().z; };
    double last = distance();
    double worst = 0.0;
    const double end = h.engine().time().time() + c.seconds;
    while (h.engine().time().time() < end) {
        h.Step();
        // What Update handed to the character controller this frame.
        const double asked = runner->moveDirection.z * h.engine().time().deltaTime();
        const double now = distance();
        worst = std::max(worst, std::abs((now - last) - asked));
        last = now;
        ASSERT_LT(std::abs(runner->transform().position().z), 600.0f) << "kept near the origin";
    }
    EXPECT_GE(shifts, c.shifts);
    EXPECT_LT(worst, 1e-4) << "the largest gap between a frame's move and what was asked";
    EXPECT_GT(last, c.startZ + 25.0 * c.seconds);
    // The score counts the whole distance.
    EXPECT_NEAR(ui->score, last + UIController::kScoreOffset + gm->multiplierFactor, 2.0);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, EndlessRun,
    ::testing::Values(EndlessCase{"FromTheStart", 0.0f, 80.0, 3},
                      // On a float's grid of 1/64 there: without the world moved back, every
                      // frame's move would be off by up to half of that.
                      EndlessCase{"FromFarDownTheTrack", 200000.0f, 10.0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// What is left behind still goes when the world has moved since it was made: a super jump's coin
// set made before a move.
struct LeftBehind : test::PlaySceneFixture {};

TEST_F(LeftBehind, ASetMadeBeforeTheWorldMovesGoesOncePassed) {
    data::SceneData d = test::GameData();
    d.runner.invulnerable = true;
    LoadScene(d);
    Play();
    while (runner->transform().position().z < 300.0f) h.Step();
    ppm->EnableJump();
    GameObject* set = h.engine().Find("JumpCoins");
    ASSERT_NE(set, nullptr);
    const ObjectRef ref = set->ref();
    const double madeAt = h.engine().worldOrigin().z;
    h.RunFor(30.0);
    EXPECT_GT(h.engine().worldOrigin().z, madeAt) << "the world moved meanwhile";
    EXPECT_FALSE(ref) << "the set stays forever";
}

}  // namespace
}  // namespace dl
