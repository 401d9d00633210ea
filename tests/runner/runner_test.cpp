/*
 * Drives the runner, the follow camera, the sounds and the swipe input frame by frame and checks
 * places, lanes, speeds and play counts against the fixture's tuning. The fixture loads the scene
 * but does not start it: a test that needs a run calls StartRun first and takes its baselines
 * after that. Swipes enter at three depths: straight into the runner's methods, through
 * SwipeControl::Swiped, and as pointer or key events given between BeginFrame and RunFrame. The
 * stroke decision needs no scene and is tested as a plain function of two points and a log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "core/sound_fx_manager.hpp"
#include "platform/animator.hpp"
#include "powerups/player_power_manager.hpp"
#include "runner/camera_follow_script.hpp"
#include "runner/player_animation_controller.hpp"
#include "runner/player_script.hpp"
#include "runner/swipe_control.hpp"
#include "scenes/play_scene.hpp"
#include "scenes/scene_data.hpp"
#include "support/harness.hpp"
#include "support/play_scene.hpp"

namespace dl {
namespace {

using test::Harness;

// The play scene with playable tuning: lanes at -5, 0, 5, start speed 30, lane change 60/s.
struct RunnerFixture : test::PlaySceneFixture {
    // Found in SetUp on the runner's playerFBX; its state and play count show which animations
    // were asked for.
    Animator* model = nullptr;

    void SetUp() override {
        data::SceneData d;
        d.gameManager.lanePositions = {-5.0f, 0.0f, 5.0f};
        d.gameManager.playerStartSpeed = 30.0f;
        d.gameManager.playerLeftRightSpeed = 60.0f;
        LoadScene(d);  // no track data: an open road
        model = runner->playerFBX->GetComponent<Animator>();
        ASSERT_NE(model, nullptr);
    }
    void StartRun() {
        Play();
        h.Step(3);  // settle on the ground
    }
    glm::vec3 Pos() const { return runner->transform().position(); }
    // The jump sound plays for lane changes as well as jumps, so this count tells an accepted
    // swipe from a refused one.
    int SwipeSounds() const { return SoundFxManager::instance->jumpSound->playCount(); }
};

TEST_F(RunnerFixture, StandsStillUntilPlayingThenSpeedGrowsOnTheGround) {
    h.RunFor(1.0);
    EXPECT_EQ(Pos().z, 0.0f);
    EXPECT_FLOAT_EQ(runner->speed, 30.0f);
    StartRun();
    const float z0 = Pos().z, s0 = runner->speed;
    h.RunFor(4.0);
    EXPECT_NEAR(runner->speed - s0, 4.0f * runner->acceleration, 0.01f);
    // Under steady acceleration the distance is the time multiplied by the mean of the first and
    // last speeds; the slack of one unit leaves room for the sum over frames.
    EXPECT_NEAR(Pos().z - z0, 4.0f * (s0 + runner->speed) / 2.0f, 1.0f);
    EXPECT_TRUE(runner->isGrounded);
}

TEST_F(RunnerFixture, SwipeUpJumpsAboutSixPointSevenAndLandsAfterTwoThirdsOfASecond) {
    StartRun();
    const float speedBefore = runner->speed;
    runner->UpSwiped();
    const double t0 = h.engine().time().time();
    float apex = 0.0f;
    double apexAt = 0.0, landedAt = 0.0;
    // Gives up after 120 frames; landedAt is then still 0 and the landing check fails.
    for (int i = 0; i < 120 && landedAt == 0.0; ++i) {
        h.Step();
        if (Pos().y > apex) {
            apex = Pos().y;
            apexAt = h.engine().time().time() - t0;
        }
        // The first three frames are passed over, so that a grounded reading from the take-off is
        // not taken for the landing.
        if (i > 2 && runner->controller->isGrounded()) landedAt = h.engine().time().time() - t0;
    }
    // 40²/(2·120) = 6.67 in continuous time; the per-frame integration loses half a frame's rise.
    EXPECT_NEAR(apex, 6.67f, 0.4f);
    // A rise of 40 per second against gravity 120 is spent after 40 / 120 = 1/3 s, and the fall
    // takes as long again.
    EXPECT_NEAR(apexAt, 1.0 / 3.0, 0.04);
    EXPECT_NEAR(landedAt, 2.0 / 3.0, 0.04);
    EXPECT_FLOAT_EQ(runner->speed, speedBefore) << "no growth in the air";
    EXPECT_FALSE(runner->hasJumpedFromGround);
    EXPECT_EQ(model->currentState(), "Run") << "a normal landing asks for the run animation";

    // Two swipes must add just one sound: the second comes ten frames after take-off, about
    // halfway to the top of the jump.
    const int sounds = SwipeSounds();
    h.Step(20);
    runner->UpSwiped();
    h.Step(10);
    runner->UpSwiped();  // in the air: nothing
    EXPECT_EQ(SwipeSounds(), sounds + 1);
}

TEST_F(RunnerFixture, LaneChangesStopAtTheEdgesAndSlideWithoutOvershoot) {
    StartRun();
    const int sounds = SwipeSounds();
    runner->LeftSwiped();
    runner->LeftSwiped();  // already in lane 0
    EXPECT_EQ(runner->currentLane, 0);
    // The refused second swipe must not touch previousLane; if it did, this would read 0.
    EXPECT_EQ(runner->previousLane, 1);
    EXPECT_EQ(SwipeSounds(), sounds + 1);
    float lastX = Pos().x;
    // The 5 units to the edge lane take 5 / 60 s, about five frames, so most of these 20 frames
    // check that the runner then stays put.
    for (int i = 0; i < 20; ++i) {
        h.Step();
        EXPECT_LE(Pos().x, lastX);
        EXPECT_GE(Pos().x, -5.0f);
        lastX = Pos().x;
    }
    EXPECT_FLOAT_EQ(Pos().x, -5.0f);
    // Both swipes count although no frame runs between them: the lane goes from 0 to 1 to 2 while
    // the runner still stands at x = -5.
    runner->RightSwiped();
    runner->RightSwiped();
    EXPECT_EQ(runner->currentLane, 2);
    EXPECT_EQ(runner->previousLane, 1) << "the lane before the second change";
}

TEST_F(RunnerFixture, FastDropLandsSoonerAndKeepsTheRoll) {
    StartRun();
    runner->UpSwiped();
    // Eight frames in, the jump is still rising, as its top comes after about twenty; the drop has
    // to turn it round.
    h.Step(8);
    // Taken before the down swipe, so the equality after landing also means that starting the roll
    // does not raise this count.
    const int plays = model->playCount();
    runner->DownSwiped();
    EXPECT_FLOAT_EQ(runner->gravity, 1000.0f);
    EXPECT_TRUE(runner->isRolling);
    int frames = 0;
    while (!runner->controller->isGrounded() && frames < 60) {
        h.Step();
        ++frames;
    }
    // One more frame after touchdown lets the runner act on the landing, which puts gravity back
    // to 120 but leaves the roll on.
    h.Step();
    EXPECT_LT(frames, 10) << "gravity 1000 brings it down within a few frames";
    EXPECT_FLOAT_EQ(runner->gravity, 120.0f);
    EXPECT_EQ(model->playCount(), plays) << "the landing asks for no run animation";
    EXPECT_TRUE(runner->isRolling);
    h.RunFor(0.75);
    EXPECT_FALSE(runner->isRolling) << "the 0.7 s request ends the roll";
    EXPECT_EQ(model->playCount(), plays + 1);
}

TEST_F(RunnerFixture, RollRequestWaitsThroughAPause) {
    StartRun();
    runner->DownSwiped();
    // 0.3 s of the roll's 0.7 s are used up here. If the request counted paused time, the five
    // seconds that follow would end it.
    h.RunFor(0.3);
    GameManager::instance->GameIsPaused();
    h.RunFor(5.0);
    EXPECT_TRUE(runner->isRolling);
    const float zPaused = Pos().z;
    GameManager::instance->GameIsResumed();
    EXPECT_FALSE(runner->isRolling) << "resume plays Run at once, which ends the roll";
    EXPECT_NEAR(Pos().z, zPaused, 1e-3f);
}

TEST_F(RunnerFixture, CameraRisesAtMostFiftyPerSecondAndNeverPassesTheRunnerSideways) {
    // The run camera waits, hidden, for the menu to hand over.
    auto* cam = h.engine().FindIncludingInactive("Main Camera");
    ASSERT_NE(cam, nullptr);
    // Read before the run starts, because the camera begins to climb once play hands over to it.
    const float placedY = cam->transform().position().y;
    StartRun();
    auto* follow = cam->GetComponent<CameraFollowScript>();
    float lastY = cam->transform().position().y;
    // At 50 per second the climb of 9 needs at least eleven frames, so 30 leave time to settle.
    for (int i = 0; i < 30; ++i) {
        h.Step();
        const float y = cam->transform().position().y;
        EXPECT_LE(y - lastY, 50.0f / 60.0f + 1e-4f);
        lastY = y;
    }
    EXPECT_NEAR(lastY, placedY + 9.0f, 1e-3f)
        << "settles at the runner's base + 9 over its placed height";
    EXPECT_NEAR(cam->transform().position().z - Pos().z, follow->distance, 1e-3f);

    runner->RightSwiped();
    // The camera may trail the runner on the way right but not get ahead of it in any frame; after
    // these 240 frames it must be within 0.05 of the lane.
    for (int i = 0; i < 240; ++i) {
        h.Step();
        EXPECT_LE(cam->transform().position().x, Pos().x + 1e-4f);
    }
    EXPECT_NEAR(cam->transform().position().x, 5.0f, 0.05f);
}

TEST_F(RunnerFixture, RunStartPlaysRunOnTheSelectedModelBeforeTheHudShows) {
    // Filled in while the HUD signal is being sent, so it records the order inside StartGame.
    // Looking at the model only afterwards could not tell which listener ran first.
    std::string hudSawModelIn;
    auto c = GameManager::instance->runStartedHud().Connect(
        [&] { hudSawModelIn = model->currentState(); });
    EXPECT_NE(model->currentState(), "Run");
    GameManager::instance->StartGame();
    EXPECT_EQ(model->currentState(), "Run");
    EXPECT_EQ(hudSawModelIn, "Run") << "the model hears the start first";
}

TEST(SoundAtStartUp, StoredMuteSilencesEverySourceAndMusicPlaysOtherwise) {
    for (int mute : {0, 1}) {
        Harness h;
        // Stored before the scene loads, since the sources are expected to be muted from the
        // start, with no later call to do it.
        h.prefs().SetInt("isMute", mute);
        test::LoadPlayScene(h, data::SceneData{});
        const SoundFxManager* fx = SoundFxManager::instance;
        ASSERT_NE(fx, nullptr);
        // Holds for both values of mute: a muted game still starts its music, only silently.
        EXPECT_EQ(fx->gameMusic->playCount(), 1) << "the music loop starts with the scene";
        for (const AudioSource* a :
             {fx->gameMusic, fx->buttonTapSound, fx->jumpSound, fx->coinCollectSound,
              fx->gameOverSound, fx->whopSound, fx->hoverSound})
            EXPECT_EQ(a->mute, mute == 1) << a->clip;
    }
}

TEST_F(RunnerFixture, BackKeyQuitsInAnyState) {
    h.engine().input().KeyDown(Key::Escape);
    h.engine().RunFrame();
    EXPECT_TRUE(h.engine().quitRequested());
}

// --- the stroke decision ---

struct StrokeCase {
    const char* name;
    // From press to release, in pixels, with y growing upward.
    glm::vec2 delta;
    // Empty when the stroke gives no swipe: either a tap or a stroke in the dead sector.
    std::optional<SwipeDirection> expected;
};

// Measures from the left: 0 points left, 90 straight up or down, 180 right. For 60 degrees, length
// 120 and up false, the result is about (-60, -104).
glm::vec2 AtAngleFromLeft(float degrees, float length, bool up) {
    const float r = degrees * 3.14159265f / 180.0f;
    return {-std::cos(r) * length, (up ? 1.0f : -1.0f) * std::sin(r) * length};
}

class StrokeDecision : public ::testing::TestWithParam<StrokeCase> {};

TEST_P(StrokeDecision, FollowsTheSectors) {
    const auto& c = GetParam();
    Log log;
    log.SetPrinting(false);
    int errors = 0;
    log.AddListener([&](LogLevel level, std::string_view) { errors += level == LogLevel::Error; });
    const glm::vec2 start{288.0f, 512.0f};
    EXPECT_EQ(DecideStroke(start, start + c.delta, &log), c.expected);
    // Both kinds of empty result look alike to the caller, so length tells them apart: under 20
    // pixels is a tap and logs nothing, while 20 or more with no direction must log one error.
    const bool deadSector = !c.expected && glm::length(c.delta) >= 20.0f;
    EXPECT_EQ(errors, deadSector ? 1 : 0) << "the dead sector is logged, a tap is not";
}

// The upper and lower halves are not mirror images: 60 degrees from the left is Up when drawn
// upward but dead when drawn downward. On the lower side 44 is still Left and 68 is already Down.
INSTANTIATE_TEST_SUITE_P(
    Sectors, StrokeDecision,
    ::testing::Values(
        StrokeCase{"Tap19px", {-19.0f, 0.0f}, std::nullopt},
        StrokeCase{"Left20px", {-20.0f, 0.0f}, SwipeDirection::Left},
        StrokeCase{"Left0deg", {-120.0f, 0.0f}, SwipeDirection::Left},
        StrokeCase{"Right180deg", {120.0f, 0.0f}, SwipeDirection::Right},
        StrokeCase{"Up90deg", {0.0f, 120.0f}, SwipeDirection::Up},
        StrokeCase{"Down90deg", {0.0f, -120.0f}, SwipeDirection::Down},
        StrokeCase{"DownLeft60deg", AtAngleFromLeft(60, 120, false), std::nullopt},
        StrokeCase{"UpLeft60deg", AtAngleFromLeft(60, 120, true), SwipeDirection::Up},
        StrokeCase{"DownLeft44deg", AtAngleFromLeft(44, 120, false), SwipeDirection::Left},
        StrokeCase{"DownLeft68deg", AtAngleFromLeft(68, 120, false), SwipeDirection::Down},
        StrokeCase{"DownRight136deg", AtAngleFromLeft(136, 120, false), SwipeDirection::Right}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunnerFixture, SwipesAndKeysReachTheRunnerAndInversoReversesThem) {
    StartRun();
    auto* swipe = h.engine().Find("Main Camera")->GetComponent<SwipeControl>();
    ASSERT_TRUE(swipe->isActiveAndEnabled());
    struct Case {
        SwipeDirection dir;
        bool inverso;
        int lane;     // expected lane after, from lane 1
        bool jumped;  // hasJumpedFromGround
        bool rolling;
    };
    const Case cases[] = {{SwipeDirection::Up, false, 1, true, false},
                          {SwipeDirection::Down, false, 1, false, true},
                          {SwipeDirection::Left, false, 0, false, false},
                          {SwipeDirection::Right, false, 2, false, false},
                          {SwipeDirection::Up, true, 1, false, true},
                          {SwipeDirection::Down, true, 1, true, false},
                          {SwipeDirection::Left, true, 2, false, false},
                          {SwipeDirection::Right, true, 0, false, false}};
    // The lane and both flags are set back by hand, so a case does not depend on the one before
    // it. The second at the end outlasts both a jump (2/3 s) and a roll (0.7 s).
    for (const auto& c : cases) {
        runner->currentLane = 1;
        runner->isRolling = false;
        runner->hasJumpedFromGround = false;
        PlayerPowerManager::instance->isInversoEnabled = c.inverso;
        swipe->Swiped(c.dir);
        EXPECT_EQ(runner->currentLane, c.lane) << ToString(c.dir) << " inverso " << c.inverso;
        EXPECT_EQ(runner->hasJumpedFromGround, c.jumped)
            << ToString(c.dir) << " inverso " << c.inverso;
        EXPECT_EQ(runner->isRolling, c.rolling) << ToString(c.dir) << " inverso " << c.inverso;
        h.RunFor(1.0);  // land and settle
    }

    // A real stroke through the pointer, and the keys through the same path.
    PlayerPowerManager::instance->isInversoEnabled = true;
    runner->currentLane = 1;
    // BeginFrame comes before the event and RunFrame after it, so each event belongs to a frame of
    // its own. The press and the release need separate frames here; together they make a stroke of
    // 120 pixels to the right.
    h.engine().BeginFrame(Harness::kFrame);
    h.engine().input().PointerDown({288, 512});
    h.engine().RunFrame();
    h.engine().BeginFrame(Harness::kFrame);
    h.engine().input().PointerUp({408, 512});  // right, reversed: left
    h.engine().RunFrame();
    EXPECT_EQ(runner->currentLane, 0);
    h.engine().BeginFrame(Harness::kFrame);
    h.engine().input().KeyDown(Key::A);  // left, reversed: right
    h.engine().RunFrame();
    EXPECT_EQ(runner->currentLane, 1);
}

TEST_F(RunnerFixture, StrokesCountOnlyWhilePlaying) {
    GameObject* cam = h.engine().FindIncludingInactive("Main Camera");
    // The camera object that holds the swipe control is hidden until play, so both are switched on
    // by hand. Otherwise the strokes would go unheard for that reason and the test would show
    // nothing about the game state.
    cam->SetActive(true);
    auto* swipe = cam->GetComponent<SwipeControl>();
    swipe->SetEnabled(true);
    h.Step();
    h.engine().BeginFrame(Harness::kFrame);
    h.engine().input().PointerDown({100, 100});
    h.engine().RunFrame();
    EXPECT_EQ(swipe->touchStartingPos, glm::vec2(0.0f))
        << "a press outside Playing keeps the old start";
    h.engine().BeginFrame(Harness::kFrame);
    h.engine().input().PointerUp({300, 100});
    h.engine().RunFrame();
    // During play a stroke this far to the right would lead to lane 2.
    EXPECT_EQ(runner->currentLane, 1);
}

}  // namespace
}  // namespace dl
