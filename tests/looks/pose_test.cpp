#include "looks/pose.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/animator.hpp"

namespace dl::looks {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Model {
    Animator animator;
    PoseState state;
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) Advance(state, animator, kFrame);
    }
};

TEST(RunnerPose, AnimatorParametersChooseTheClip) {
    struct Case {
        const char* name;
        std::function<void(Model&)> act;
        Clip expected;
    };
    const std::vector<Case> cases = {
        {"stands before the run", [](Model&) {}, Clip::Idle},
        {"runs once Run is played", [](Model& m) { m.animator.Play("Run"); }, Clip::Run},
        {"jumps on the trigger",
         [](Model& m) {
             m.animator.Play("Run");
             m.Run(0.1f);
             m.animator.SetTrigger("Jump");
         },
         Clip::Jump},
        {"rolls on the trigger",
         [](Model& m) {
             m.animator.Play("Run");
             m.Run(0.1f);
             m.animator.SetTrigger("Roll");
         },
         Clip::Roll},
        {"lands back into the run",
         [](Model& m) {
             m.animator.Play("Run");
             m.animator.SetTrigger("Jump");
             m.Run(0.1f);
             m.Run(kJumpClipSeconds);
         },
         Clip::Run},
        {"flies with the jetpack",
         [](Model& m) {
             m.animator.Play("Run");
             m.animator.SetBool("JetPack", true);
         },
         Clip::JetPack},
        {"rides the hoverboard",
         [](Model& m) {
             m.animator.Play("Run");
             m.animator.SetBool("HoverBoat", true);
         },
         Clip::HoverBoard},
        {"the jetpack wins over the board",
         [](Model& m) {
             m.animator.Play("Run");
             m.animator.SetBool("HoverBoat", true);
             m.animator.SetBool("JetPack", true);
         },
         Clip::JetPack},
        {"runs again when the jetpack ends",
         [](Model& m) {
             m.animator.Play("Run");
             m.animator.SetBool("JetPack", true);
             m.Run(0.5f);
             m.animator.SetBool("JetPack", false);
         },
         Clip::Run},
        {"flies with the jump power-up",
         [](Model& m) {
             m.animator.Play("Run");
             m.Run(0.1f);
             m.animator.Play("Flying");
         },
         Clip::Flying},
        {"dies and stays down",
         [](Model& m) {
             m.animator.Play("Run");
             m.animator.SetTrigger("Die");
             m.Run(0.1f);
             m.Run(3.0f);
         },
         Clip::Die},
        {"a dead runner does not jump",
         [](Model& m) {
             m.animator.SetTrigger("Die");
             m.Run(0.1f);
             m.animator.SetTrigger("Jump");
         },
         Clip::Die},
        {"a revive runs again",
         [](Model& m) {
             m.animator.SetTrigger("Die");
             m.Run(0.5f);
             m.animator.Play("Run");
         },
         Clip::Run},
        {"the menu model waves, then stands", [](Model& m) { m.animator.Play("wave"); },
         Clip::Wave},
        {"a wave ends in the idle stance",
         [](Model& m) {
             m.animator.Play("wave");
             m.Run(kWaveClipSeconds + 0.1f);
         },
         Clip::Idle},
        {"an unknown state keeps the clip",
         [](Model& m) {
             m.animator.Play("Run");
             m.Run(0.1f);
             m.animator.Play("Dance");
         },
         Clip::Run},
    };
    for (const Case& c : cases) {
        Model m;
        c.act(m);
        m.Run(kFrame);
        EXPECT_EQ(ToString(m.state.clip), ToString(c.expected)) << c.name;
    }
}

TEST(RunnerPose, TheModelConsumesTriggersOnce) {
    Model m;
    m.animator.Play("Run");
    m.animator.SetTrigger("Jump");
    m.Run(kFrame);
    EXPECT_FALSE(m.animator.IsTriggerSet("Jump"));
    EXPECT_EQ(m.state.clip, Clip::Jump);
    m.Run(0.3f);
    // No new trigger: the jump goes on rather than restarting.
    EXPECT_GT(m.state.time, 0.25f);
}

float FootZ(const Pose& pose, const CharacterModel& model, BodyPart leg) {
    const auto parts = PartMatrices(model, pose);
    const glm::vec3 foot = model.parts[static_cast<std::size_t>(leg)].pivot - glm::vec3(0, 0.4f, 0);
    return glm::vec3(parts[static_cast<std::size_t>(leg)] * glm::vec4(foot, 1)).z;
}

TEST(RunnerPose, RunningSwingsTheLegsInTurnAndARollTurnsOnce) {
    const CharacterModel model = BuildCharacter(0);
    Model m;
    m.animator.Play("Run");
    // A quarter stride in, one foot is ahead and the other behind.
    m.Run(0.16f);
    const Pose stride = Evaluate(m.state);
    const float left = FootZ(stride, model, BodyPart::LegLeft),
                right = FootZ(stride, model, BodyPart::LegRight);
    EXPECT_GT(std::abs(left - right), 0.2f);
    EXPECT_LT(left * right, 0.0f);

    m.animator.SetTrigger("Roll");
    m.Run(kFrame);
    EXPECT_LT(Evaluate(m.state).rootEuler.x, 30.0f);
    m.Run(kRollClipSeconds * 0.5f);
    EXPECT_NEAR(Evaluate(m.state).rootEuler.x, 180.0f, 20.0f);
}

}  // namespace
}  // namespace dl::looks
