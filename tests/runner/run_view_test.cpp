// What the player sees of the run with the shipped data: where the camera puts the runner, how a
// lane change looks, and the crash's shake. Looks only: none of it moves the runner or the camera.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "platform/camera.hpp"
#include "runner/camera_shake.hpp"
#include "runner/model_lean.hpp"
#include "runner/player_collision_detector.hpp"
#include "runner/player_script.hpp"
#include "scenes/play_scene.hpp"
#include "scenes/scene_data.hpp"
#include "support/harness.hpp"
#include "support/play_scene.hpp"
#include "support/tags.hpp"

namespace dl {
namespace {

using test::Harness;

// The shipped tuning, camera and runner, on an open road.
data::SceneData OpenRoad() {
    data::SceneData d = test::GameData();
    d.track = data::TrackData{};
    return d;
}

struct RunView {
    Harness h;
    PlayerScript* runner = nullptr;
    GameObject* camera = nullptr;

    explicit RunView(const data::SceneData& d) {
        test::LoadPlayScene(h, d);
        runner = PlayerScript::instance;
        test::PlayFromMenu(h);
        camera = h.engine().Find("Main Camera");  // the menu hands it over on play
        h.RunFor(1.0);                            // it has risen to its height
    }
    [[nodiscard]] glm::vec3 Pos() const { return runner->transform().position(); }

    // Where a world point is drawn, as a fraction of the screen's height from its top: the
    // curved world lowers it by the bend times the square of its distance ahead of the camera.
    [[nodiscard]] float FromTop(glm::vec3 p) const {
        const Camera& cam = *camera->GetComponent<Camera>();
        const glm::vec3 eye = camera->transform().position();
        const float ahead = p.z - eye.z;
        p.y += GameManager::instance->platformCurveAmount.y * ahead * ahead;
        const glm::vec3 local = glm::inverse(camera->transform().rotation()) * (p - eye);
        const float halfHeight = std::tan(glm::radians(cam.fieldOfView) / 2.0f);
        return 0.5f - (local.y / local.z) / (2.0f * halfHeight);
    }
};

TEST(RunView, TheRunnerStandsAboveTheBottomEdgeWithMoreTrackAhead) {
    RunView v(OpenRoad());
    const glm::vec3 feet = v.Pos();
    const float feetAt = v.FromTop(feet);
    const float headAt = v.FromTop(feet + glm::vec3(0, v.runner->controller->settings.height, 0));
    RecordProperty("feet_from_top", std::to_string(feetAt));
    EXPECT_GE(feetAt, 0.80f);
    EXPECT_LE(feetAt, 0.85f);
    EXPECT_GT(feetAt - headAt, 0.06f) << "the runner stays easy to see";
    EXPECT_LT(feetAt - headAt, 0.12f);
    // The bent ground drops out of sight where the line from the eye touches it, sqrt(h / k)
    // ahead of the camera. The old camera (13 high, 15 behind, bend 0.002) saw 66 units ahead of
    // the runner.
    const float eyeHeight = v.camera->transform().position().y;
    const float bend = -GameManager::instance->platformCurveAmount.y;
    ASSERT_GT(bend, 0.0f) << "the world still bends away";
    const float reach = std::sqrt(eyeHeight / bend) - (feet.z - v.camera->transform().position().z);
    RecordProperty("track_ahead", std::to_string(reach));
    EXPECT_GE(reach, 70.0f);
}

TEST(RunView, ALaneChangeTakesAboutAnEighthOfASecondAndTheModelLeansIntoIt) {
    RunView v(OpenRoad());
    const auto& lean = *v.runner->playerFBX->GetComponent<ModelLean>();
    const float maxLean = lean.maxDegrees;
    ASSERT_GT(maxLean, 5.0f);
    struct Move {
        void (PlayerScript::*swipe)();
        float to;
        float sign;  // of the roll: left leans toward -x, a positive roll about z
    };
    for (const Move& m : {Move{&PlayerScript::LeftSwiped, -5.0f, 1.0f},
                          Move{&PlayerScript::RightSwiped, 0.0f, -1.0f}}) {
        (v.runner->*m.swipe)();
        const double t0 = v.h.engine().time().time();
        float most = 0.0f;
        while (v.Pos().x != m.to && v.h.engine().time().time() - t0 < 1.0) {
            v.h.Step();
            most = std::max(most, m.sign * lean.degrees());
        }
        const double took = v.h.engine().time().time() - t0;
        RecordProperty("lane_change_s", std::to_string(took));
        EXPECT_GE(took, 0.10);
        EXPECT_LE(took, 0.13);
        EXPECT_GT(most, 0.6f * maxLean) << "leans toward the move";
        EXPECT_LE(most, maxLean + 1e-3f);
        v.h.RunFor(0.3);
        EXPECT_NEAR(lean.degrees(), 0.0f, 0.5f) << "upright again in its lane";
    }
}

// Two swipes, frame by frame: the runner's place, the model's place and roll, the camera's place.
struct Sample {
    glm::vec3 runner, model, camera;
    float roll;
};
std::vector<Sample> SwipeLeftAndBack(const data::SceneData& d) {
    RunView v(d);
    std::vector<Sample> out;
    for (int frame = 0; frame < 120; ++frame) {
        if (frame == 5) v.runner->LeftSwiped();
        if (frame == 40) v.runner->RightSwiped();
        v.h.Step();
        const Transform& model = v.runner->playerFBX->transform();
        out.push_back({v.Pos(), model.position(), v.camera->transform().position(),
                       glm::degrees(glm::roll(model.rotation()))});
    }
    return out;
}

TEST(RunView, TheLeanTurnsOnlyTheModel) {
    data::SceneData upright = OpenRoad();
    upright.runner.leanDegrees = 0.0f;
    const std::vector<Sample> leaning = SwipeLeftAndBack(OpenRoad());
    const std::vector<Sample> still = SwipeLeftAndBack(upright);
    ASSERT_EQ(leaning.size(), still.size());
    float mostRoll = 0.0f;
    for (std::size_t i = 0; i < leaning.size(); ++i) {
        // The same motion with and without the lean, and the model turns about its feet.
        ASSERT_EQ(leaning[i].runner, still[i].runner) << "frame " << i;
        ASSERT_EQ(leaning[i].camera, still[i].camera) << "frame " << i;
        EXPECT_EQ(leaning[i].model, leaning[i].runner) << "frame " << i;
        EXPECT_EQ(still[i].roll, 0.0f);
        mostRoll = std::max(mostRoll, std::abs(leaning[i].roll));
    }
    EXPECT_GT(mostRoll, 5.0f);
}

// A crash into a train car, then a second of frames: the camera's place, the picture's nudge.
struct ShakeRecord {
    std::vector<glm::vec3> camera;
    std::vector<float> nudge;
    bool shakingAtOnce = false;
    float amplitude = 0.0f, seconds = 0.0f;
};
ShakeRecord CrashAndWatch(const data::SceneData& d) {
    RunView v(d);
    auto& group = v.h.engine().CreateObject("group");
    auto& car = v.h.engine().CreateObject("car", &group);
    test::Tag(car, "Train");
    v.runner->GetComponent<PlayerCollisionDetector>()->OnTriggerEnter(car);
    EXPECT_EQ(Game::gameState.get(), GameState::GameOver);
    const auto& shake = *v.camera->GetComponent<CameraShake>();
    const Camera& picture = *v.camera->GetComponent<Camera>();
    ShakeRecord r{{}, {}, shake.shaking(), shake.amplitude, shake.seconds};
    for (int frame = 0; frame < 60; ++frame) {
        v.h.Step();
        r.camera.push_back(v.camera->transform().position());
        r.nudge.push_back(glm::length(picture.viewOffset));
    }
    return r;
}

TEST(RunView, ACrashShakesThePictureBrieflyAndNeverTheCamera) {
    data::SceneData calm = OpenRoad();
    calm.camera.shakeAmplitude = 0.0f;
    const ShakeRecord shaken = CrashAndWatch(OpenRoad());
    const ShakeRecord steady = CrashAndWatch(calm);
    EXPECT_TRUE(shaken.shakingAtOnce);
    // What the follow and the despawn checks read is the same as without a shake.
    EXPECT_EQ(shaken.camera, steady.camera);
    float most = 0.0f;
    int frames = 0;
    for (std::size_t i = 0; i < shaken.nudge.size(); ++i) {
        most = std::max(most, shaken.nudge[i]);
        if (shaken.nudge[i] > 0.0f) frames = static_cast<int>(i) + 1;
        EXPECT_LE(shaken.nudge[i], shaken.amplitude + 1e-4f);
        EXPECT_EQ(steady.nudge[i], 0.0f);
    }
    EXPECT_GT(most, 0.5f * shaken.amplitude) << "a shake that shows";
    const double shookFor = frames * Harness::kFrame;
    RecordProperty("shake_s", std::to_string(shookFor));
    EXPECT_GT(shookFor, 0.2);
    EXPECT_LE(shookFor, shaken.seconds + Harness::kFrame);
    EXPECT_EQ(shaken.nudge.back(), 0.0f) << "over, and the picture is back in place";
}

}  // namespace
}  // namespace dl
