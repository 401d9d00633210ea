// The player's controls and reduced motion in a run: stored key bindings, the arrows and the
// gamepad's buttons play the runner's moves; with reduced motion a crash does not shake the
// picture (and the trace has no shake) and the model does not lean.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "core/game.hpp"
#include "core/stored_keys.hpp"
#include "platform/camera.hpp"
#include "runner/camera_shake.hpp"
#include "runner/player_collision_detector.hpp"
#include "support/play_scene.hpp"
#include "support/process.hpp"
#include "support/tags.hpp"

namespace dl {
namespace {

data::SceneData OpenRoad() {
    data::SceneData d = test::GameData();
    d.track = data::TrackData{};
    return d;
}

void PressKey(test::Harness& h, Key key) {
    h.engine().BeginFrame(test::Harness::kFrame);
    h.engine().input().KeyDown(key);
    h.engine().RunFrame();
}

TEST(ComfortControls, StoredBindingsTheArrowsAndTheGamepadPlayTheMoves) {
    test::Harness h;
    // As the controls page leaves them: J for left, A free.
    keys::KeyLeft.Write(h.prefs(), "j");
    test::LoadPlayScene(h, OpenRoad());
    test::PlayFromMenu(h);
    PlayerScript& runner = *PlayerScript::instance;
    struct Case {
        Key key;
        int lane;  // after the key, from the middle lane
    };
    for (const Case& c :
         {Case{Key::J, 0}, Case{Key::A, 1}, Case{Key::Left, 0}, Case{Key::D, 2},
          Case{Key::PadLeft, 0}, Case{Key::PadRight, 2}, Case{Key::PadA, 1}, Case{Key::X, 1}}) {
        runner.currentLane = 1;
        PressKey(h, c.key);
        EXPECT_EQ(runner.currentLane, c.lane) << KeyName(c.key);
        h.RunFor(1.0);  // down again from a jump
    }
    // A jumps, B rolls: the runner's feet rise, then a roll (in the air: a fast drop).
    const float ground = runner.transform().position().y;
    PressKey(h, Key::PadA);
    h.Step(10);
    EXPECT_GT(runner.transform().position().y, ground + 1.0f) << "pad-a jumps";
    PressKey(h, Key::PadB);
    h.Step(10);
    EXPECT_LT(runner.transform().position().y, ground + 0.5f) << "pad-b drops";
}

// A run on the open road with a crash into a train car, recorded.
struct CrashRecord {
    bool shaking = false;
    float mostNudge = 0.0f;
    float mostRoll = 0.0f;
    std::size_t shakeEvents = 0;
};

CrashRecord SwipeAndCrash(bool reducedMotion) {
    test::Harness h;
    test::ScratchDir dir;
    h.engine().trace().Open(dir / "trace.jsonl");
    keys::ReducedMotion.Write(h.prefs(), reducedMotion ? 1 : 0);
    test::LoadPlayScene(h, OpenRoad());
    test::PlayFromMenu(h);
    PlayerScript& runner = *PlayerScript::instance;
    CrashRecord r;
    runner.LeftSwiped();
    for (int i = 0; i < 30; ++i) {
        h.Step();
        r.mostRoll =
            std::max(r.mostRoll,
                     std::abs(glm::degrees(glm::roll(runner.playerFBX->transform().rotation()))));
    }
    GameObject* camera = h.engine().Find("Main Camera");
    auto& car = h.engine().CreateObject("car", &h.engine().CreateObject("group"));
    test::Tag(car, "Train");
    runner.GetComponent<PlayerCollisionDetector>()->OnTriggerEnter(car);
    EXPECT_EQ(Game::gameState.get(), GameState::GameOver);
    r.shaking = camera->GetComponent<CameraShake>()->shaking();
    for (int i = 0; i < 30; ++i) {
        h.Step();
        r.mostNudge =
            std::max(r.mostNudge, glm::length(camera->GetComponent<Camera>()->viewOffset));
    }
    r.shakeEvents = test::Events(test::ReadTrace(dir / "trace.jsonl"), "shake").size();
    return r;
}

TEST(ComfortControls, WithReducedMotionACrashDoesNotShakeAndTheModelDoesNotLean) {
    const CrashRecord full = SwipeAndCrash(false);
    EXPECT_TRUE(full.shaking);
    EXPECT_GT(full.mostNudge, 0.0f);
    EXPECT_EQ(full.shakeEvents, 1u);
    EXPECT_GT(full.mostRoll, 5.0f);

    const CrashRecord calm = SwipeAndCrash(true);
    EXPECT_FALSE(calm.shaking);
    EXPECT_EQ(calm.mostNudge, 0.0f);
    EXPECT_EQ(calm.shakeEvents, 0u) << "no shake event";
    EXPECT_EQ(calm.mostRoll, 0.0f);
}

}  // namespace
}  // namespace dl
