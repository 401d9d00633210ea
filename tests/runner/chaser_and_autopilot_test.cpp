/*
 * Checks how the chasing enemy places and animates itself, and how the autopilot steers, jumps and
 * rolls past obstacles. The road starts out open, so the autopilot meets what a test sets down.
 * The chaser's placement is read after the scene's first frame and again after a second of play.
 * The autopilot tests place obstacles first, start the run and step it frame by frame, reading the
 * shared PlayerScript instance until a distance or a game over ends the loop.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "core/game.hpp"
#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "powerups/player_power_manager.hpp"
#include "runner/collision_avoidance.hpp"
#include "runner/custom_ai.hpp"
#include "runner/enemy_ai.hpp"
#include "runner/enemy_animation_controller.hpp"
#include "runner/player_script.hpp"
#include "scenes/play_scene.hpp"
#include "scenes/scene_data.hpp"
#include "scenes/track_templates.hpp"
#include "support/harness.hpp"
#include "support/play_scene.hpp"

namespace dl {
namespace {

using test::Harness;

// The play scene with the game's lanes and speeds but an open road.
data::SceneData OpenRoad() {
    data::SceneData d;
    // Lane i lies at x = -5 + 5i. Car and Place below work out the same positions, so they must
    // change together.
    d.gameManager.lanePositions = {-5.0f, 0.0f, 5.0f};
    d.gameManager.playerStartSpeed = 30.0f;
    d.gameManager.playerLeftRightSpeed = 60.0f;
    return d;
}

struct ChaserCase {
    const char* name;
    std::array<float, 3> placed;
    bool moved;
};

class Chaser : public ::testing::TestWithParam<ChaserCase> {};

TEST_P(Chaser, StandsSevenLessOneFrameBehindTheRunnerUnlessAlreadyClose) {
    Harness h;
    data::SceneData d = OpenRoad();
    d.movers.chaser.position = GetParam().placed;
    test::LoadPlayScene(h, d);  // one frame of 1/60 s: the chaser's start
    ASSERT_NE(EnemyAI::instance, nullptr);
    const glm::vec3 p = EnemyAI::instance->transform().position();
    if (GetParam().moved) {
        // -7 + 1/60 is about -6.983. x and y must also come back to 0, which the row placed at x =
        // 1.51 puts to the test.
        EXPECT_FLOAT_EQ(p.z, -7.0f + static_cast<float>(Harness::kFrame));
        EXPECT_EQ(p.x, 0.0f);
        EXPECT_EQ(p.y, 0.0f);
    } else {
        const auto& a = GetParam().placed;
        EXPECT_EQ(p, glm::vec3(a[0], a[1], a[2]));
    }
    Animator* model = EnemyAI::instance->Enemy->GetComponent<Animator>();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->currentState(), "Run");
    // Nothing moves it afterwards, even once the run is on.
    test::PlayFromMenu(h);
    // A full second of play, so that any following of the runner would show up in the exact
    // comparison.
    h.RunFor(1.0);
    EXPECT_EQ(EnemyAI::instance->transform().position(), p);
}

// The rows lie on both sides of 1.5 from the origin: 1.51 is moved, 1.4 is not. BesideTheRunner is
// sqrt(2), about 1.414, in a straight line but 2 as a sum of axes, so it tells the two measures
// apart.
INSTANTIATE_TEST_SUITE_P(
    , Chaser,
    ::testing::Values(ChaserCase{"FarBehind", {0.0f, 0.0f, -20.0f}, true},
                      ChaserCase{"JustOverTheLimit", {1.51f, 0.0f, 0.0f}, true},
                      ChaserCase{"WithinOneAndAHalf", {0.0f, 0.0f, -1.4f}, false},
                      ChaserCase{"BesideTheRunner", {1.0f, 0.0f, 1.0f}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChaserCamera, TheNamedCameraIsPitchedThirtyDegreesAndTheModelRunsOnRequest) {
    Harness h;
    data::SceneData d = OpenRoad();
    d.movers.chaser.mainCamera = "Main Camera";
    test::LoadPlayScene(h, d);
    const glm::quat pitch = glm::quat(glm::radians(glm::vec3(30.0f, 0.0f, 0.0f)));
    const GameObject* camera = h.engine().FindIncludingInactive("Main Camera");
    ASSERT_NE(camera, nullptr);
    // q and -q are the same rotation, hence the abs. The dot product is the cosine of half the
    // angle between the two, so 1e-6 allows about 0.16 degrees.
    EXPECT_NEAR(std::abs(glm::dot(camera->transform().rotation(), pitch)), 1.0f, 1e-6f);

    ASSERT_NE(EnemyAnimationController::instance, nullptr);
    EnemyAnimationController::instance->playAnimation();
    Animator* model = EnemyAI::instance->Enemy->GetComponent<Animator>();
    EXPECT_EQ(model->currentState(), "Running");
    EnemyAI::instance->playEnemyAnimation();
    EXPECT_EQ(model->currentState(), "Run");
}

// The runner in the centre lane with the booster on and train cars placed by hand.
struct Autopilot : ::testing::Test {
    Harness h;
    PlayerScript* runner = nullptr;
    // Owns the templates until the fixture goes. Each is behind its own pointer, so its address
    // holds while the vector grows.
    std::vector<std::unique_ptr<Template>> cars;
    // Sampled by RunPast at the first lane change. It stays false when there is none, so check the
    // lanes as well.
    bool rightHitAtFirstChange = false;

    void SetUp() override {
        test::LoadPlayScene(h, OpenRoad());
        runner = PlayerScript::instance;
        ASSERT_NE(runner, nullptr);
        ASSERT_NE(runner->GetComponent<customAI>(), nullptr);
        PlayerPowerManager::instance->isBoosterEnabled = true;
    }
    void Car(int lane, float z) { CarAt(-5.0f + 5.0f * static_cast<float>(lane), z); }
    void CarAt(float x, float z) {
        cars.push_back(std::make_unique<Template>(scenes::MakeTrainCarTemplate("RedTrain")));
        h.engine().Instantiate(*cars.back(), {x, 0.0f, z}).SetActive(true);
    }
    void Place(Template t, int lane, float z) {
        cars.push_back(std::make_unique<Template>(std::move(t)));
        h.engine().Instantiate(*cars.back(), {-5.0f + 5.0f * lane, 0.0f, z}).SetActive(true);
    }
    // Runs until the runner has passed `z` and returns the lanes it headed for on the way.
    std::vector<int> RunPast(float z) {
        // Starts the run itself, so obstacles must be placed before the call. A crash also ends
        // the loop, so a returned list does not prove that z was reached; callers check the game
        // state too.
        test::PlayFromMenu(h);
        std::vector<int> lanes{runner->currentLane};
        while (runner->transform().position().z < z && Game::gameState == GameState::Playing) {
            h.Step();
            if (runner->currentLane == lanes.back()) continue;
            if (lanes.size() == 1)
                rightHitAtFirstChange = runner->GetComponent<customAI>()->isRightHit;
            lanes.push_back(runner->currentLane);
        }
        return lanes;
    }
};

TEST_F(Autopilot, ATrainAheadAndATrainSeenToTheRightSendTheRunnerLeft) {
    Car(1, 40.0f);
    Car(2, 30.0f);
    EXPECT_EQ(RunPast(70.0f), (std::vector<int>{1, 0}));
    EXPECT_EQ(runner->previousLane, 1);
    EXPECT_TRUE(rightHitAtFirstChange);
    EXPECT_EQ(Game::gameState, GameState::Playing);
}

TEST_F(Autopilot, ATrainAheadWithNothingSeenToTheRightSendsTheRunnerRight) {
    Car(1, 40.0f);
    EXPECT_EQ(RunPast(70.0f), (std::vector<int>{1, 2}));
    EXPECT_FALSE(rightHitAtFirstChange);
    EXPECT_EQ(Game::gameState, GameState::Playing);
}

TEST_F(Autopilot, JumpsASmallBarricadeAndRollsUnderALargeOneInItsLane) {
    Place(scenes::MakeSmallBarigadeTemplate(), 1, 40.0f);
    Place(scenes::MakeLargeBarigadeTemplate(), 1, 120.0f);
    bool jumped = false, rolled = false;
    test::PlayFromMenu(h);
    while (runner->transform().position().z < 150.0f && Game::gameState == GameState::Playing) {
        h.Step();
        const float z = runner->transform().position().z;
        // One frame inside the window is enough, since |= keeps a true result. The windows open at
        // the obstacles' own z, 40 and 120.
        if (z > 40.0f && z < 60.0f) jumped |= runner->transform().position().y > 1.2f;
        if (z > 120.0f && z < 140.0f) rolled |= runner->isRolling;
    }
    EXPECT_EQ(Game::gameState, GameState::Playing);
    EXPECT_TRUE(jumped);
    EXPECT_TRUE(rolled);
    EXPECT_EQ(runner->currentLane, 1);
}

// The counterpart to the tests above: the same car at z = 40 does end the run when nothing steers.
TEST_F(Autopilot, WithTheBoosterOffTheRunnerRunsIntoTheTrain) {
    PlayerPowerManager::instance->isBoosterEnabled = false;
    Car(1, 40.0f);
    EXPECT_EQ(RunPast(70.0f), (std::vector<int>{1}));
    EXPECT_EQ(Game::gameState, GameState::GameOver);
}

TEST_F(Autopilot, TheRayVariantSetsAFineStepLogsEveryStepAndSteersLeftOnlyFromTheRight) {
    // Not in the game's scene; added here by hand in place of the sphere autopilot.
    runner->GetComponent<customAI>()->SetEnabled(false);
    runner->gameObject().AddComponent<CollisionAvoidance>();
    Car(1, 40.0f);
    // Its rays to the side are 7 units out, beyond our right lane's cars: it sees this one, and
    // still sees its front when the train ahead comes within its reach.
    CarAt(7.0f, 35.0f);
    const auto lanes = RunPast(70.0f);
    EXPECT_EQ(h.engine().time().fixedDeltaTime(), 0.005f);
    EXPECT_EQ(lanes, (std::vector<int>{1, 0}));
    // Whole lines are compared, so isRightHit and isRightHit1 are counted apart.
    auto count = [&](const std::string& line) {
        return std::count(h.lines.begin(), h.lines.end(), line);
    };
    EXPECT_GT(count("debug: isRightHit True"), 0);
    // At 0.005 s there are 200 physics steps a second, so one such line per step passes 100 in
    // about half a second.
    EXPECT_GT(count("debug: isLeftHit1 False"), 100) << "two lines every physics step";
    EXPECT_GT(count("debug: isRightHit1 True"), 0);
    EXPECT_EQ(Game::gameState, GameState::Playing);
}

}  // namespace
}  // namespace dl
