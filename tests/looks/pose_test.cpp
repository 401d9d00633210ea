/*
 * Steps the runner's animation a sixtieth of a second at a time and checks which clip plays and
 * how the resulting pose looks. Inputs go into the animator (states, triggers, flags) and, for a
 * placed model, into a position moved each frame. Advance turns them into a PoseState, Evaluate
 * turns that into a Pose, and PartMatrices places a character's parts by it. The early tests drive
 * Model, which has no position; the later ones drive Driven, whose motion through the world also
 * shapes the pose. Inputs take effect at the next Advance, so a step has to follow them before the
 * state is read.
 */
#include "looks/pose.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "platform/animator.hpp"

namespace dl::looks {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Model {
    Animator animator;
    PoseState state;
    // Rounds up to whole frames: a time of one kFrame is a single step, while 0.16 s is 9.6 frames
    // and so takes ten. Any time above zero therefore gives at least one Advance.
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
    // A case's last input is left pending on purpose: the loop below adds the one frame that lets
    // it act. Cases that step the model themselves do so to put the earlier inputs into effect
    // first.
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
             // The first tenth of a second takes up the trigger and starts the jump; a full clip
             // length on top of it carries the time safely past the clip's end.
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
             // Both flags stay on together, so the expected clip rests on their precedence and not
             // on one having been cleared.
             m.animator.SetBool("HoverBoat", true);
             m.animator.SetBool("JetPack", true);
         },
         Clip::JetPack},
        {"runs again when the jetpack ends",
         [](Model& m) {
             m.animator.Play("Run");
             m.animator.SetBool("JetPack", true);
             m.Run(0.5f);
             // Clearing the flag must be enough to get back to the run; Run is not played a second
             // time.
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
             // No input follows the trigger, so three more seconds show that this clip holds its
             // end instead of falling back to another, as a jump does.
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
             // Playing a state leaves the death clip, whereas the Jump trigger in the case above
             // must not.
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
             // The name matches no state the model knows. The run must carry on, not drop to the
             // idle stance.
             m.animator.Play("Dance");
         },
         Clip::Run},
    };
    for (const Case& c : cases) {
        // A fresh model for each case keeps flags, triggers and clip time from leaking into the
        // next one.
        Model m;
        c.act(m);
        m.Run(kFrame);
        // Compared as text so that a failure prints clip names.
        EXPECT_EQ(ToString(m.state.clip), ToString(c.expected)) << c.name;
    }
}

TEST(RunnerPose, TheModelConsumesTriggersOnce) {
    Model m;
    m.animator.Play("Run");
    m.animator.SetTrigger("Jump");
    m.Run(kFrame);
    // Advance clears the trigger as it acts on it. Left set, it would start the jump again on
    // every frame.
    EXPECT_FALSE(m.animator.IsTriggerSet("Jump"));
    EXPECT_EQ(m.state.clip, Clip::Jump);
    // About 0.32 s have passed since the trigger. A jump restarted each frame would still have a
    // time near zero and fail the check below.
    m.Run(0.3f);
    // No new trigger: the jump goes on rather than restarting.
    EXPECT_GT(m.state.time, 0.25f);
}

// Follows a point 0.4 below the hip joint, given in the model's rest position, through the thigh's
// matrix alone. Bending the knee does not affect the result.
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
    // A negative product means the feet are on opposite sides of z = 0, so one leg is forward of
    // the body and the other behind it.
    EXPECT_LT(left * right, 0.0f);

    m.animator.SetTrigger("Roll");
    m.Run(kFrame);
    // One frame in, the turn has barely begun; half a clip later it must be near 180 degrees.
    // Together the two checks spread one full turn over the clip instead of letting it snap over.
    EXPECT_LT(Evaluate(m.state).rootEuler.x, 30.0f);
    m.Run(kRollClipSeconds * 0.5f);
    EXPECT_NEAR(Evaluate(m.state).rootEuler.x, 180.0f, 20.0f);
}

// --- the skeleton and the model's motion ---

// A model the renderer sees moving: two units tall, placed each frame.
struct Driven {
    Animator animator;
    PoseState state;
    PoseInputs in;
    std::function<void(const Pose&)> watch;  // sees every frame's pose
    // Starts in the run, as most acts here need; a test of another clip changes the state itself.
    // The height of 2 gives the world speeds their scale: 40 units a second is 20 heights a
    // second.
    explicit Driven(bool reduced = false) {
        in.placed = true;
        in.height = 2.0f;
        in.reducedMotion = reduced;
        animator.Play("Run");
    }
    // Moves at `velocity` (world units a second) for `seconds`, a frame at a time.
    void Move(glm::vec3 velocity, float seconds) {
        // Rounds to the nearest frame, so 0.12 s is 7 frames and 0.33 s is 20. A time under half a
        // frame moves nothing.
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) {
            // The position changes before Advance, which is given no velocity here: speed, slide
            // and fall have to come from how far the model moved during the frame.
            in.position += glm::dvec3(velocity * kFrame);
            Advance(state, animator, kFrame, in);
            if (watch) watch(Evaluate(state));
        }
    }
    [[nodiscard]] Pose pose() const { return Evaluate(state); }
};

// Built once and shared by the tests that do not depend on the build; the reference stays valid
// for the whole run.
const CharacterModel& Model0() {
    static const CharacterModel model = BuildCharacter(0);
    return model;
}

// The point is given in the model's rest space, the same space as the pivots, and not relative to
// the part's own joint.
glm::vec3 Point(const CharacterModel& model, const Pose& pose, BodyPart part, glm::vec3 p) {
    return glm::vec3(PartMatrices(model, pose)[static_cast<std::size_t>(part)] * glm::vec4(p, 1));
}
glm::vec3 Joint(const CharacterModel& model, const Pose& pose, BodyPart part) {
    return Point(model, pose, part, model.parts[static_cast<std::size_t>(part)].pivot);
}

// Both thighs brought up forwards, past square to the body: a tuck (or a roll's curl).
bool KneesUp(const CharacterModel& model, const Pose& pose) {
    // The body's own axis, from hips to head, stands in for "up", so the test also holds while the
    // figure is upside down in a roll.
    const glm::vec3 hips = Joint(model, pose, BodyPart::Torso);
    const glm::vec3 up = glm::normalize(Joint(model, pose, BodyPart::Head) - hips);
    auto raised = [&](BodyPart thigh, BodyPart shin) {
        const glm::vec3 along =
            glm::normalize(Joint(model, pose, shin) - Joint(model, pose, thigh));
        // Compares the thigh with straight down along the body: a hanging leg gives 1, one square
        // to the body gives 0. Raised means below cos 70° = 0.34, that is, more than 70 degrees
        // away from hanging.
        return glm::dot(along, -up) < std::cos(glm::radians(70.0f));
    };
    return raised(BodyPart::LegLeft, BodyPart::ShinLeft) &&
           raised(BodyPart::LegRight, BodyPart::ShinRight);
}

float LowestSole(const CharacterModel& model, const Pose& pose) {
    float lowest = 1e9f;
    for (std::size_t i = 0; i < 4; ++i) {
        // The first two soles belong to the left foot and the last two to the right, so each pair
        // moves with its own shin.
        const BodyPart shin = i < 2 ? BodyPart::ShinLeft : BodyPart::ShinRight;
        lowest = std::min(lowest, Point(model, pose, shin, model.soles[i]).y);
    }
    return lowest;
}

// Runner speeds are 30 to 60 units a second (15 to 30 heights of a 2-unit figure).
TEST(RunnerPose, FasterRunningTakesQuickerAndLongerStrides) {
    auto measure = [](float speed, float& strides, float& swing) {
        Driven m;
        m.Move({0, 0, speed}, 1.0f);  // up to speed
        strides = 0;
        swing = 0;
        float last = m.state.cycle;
        for (int i = 0; i < 60; ++i) {
            m.Move({0, 0, speed}, kFrame);
            // The cycle is a phase that wraps from 1 back to 0. Adding 1 before the remainder
            // keeps the step positive: from 0.95 to 0.02 gives 0.07, not -0.93. The sum over 60
            // frames is the number of strides in one second.
            strides += std::fmod(m.state.cycle - last + 1.0f, 1.0f);
            last = m.state.cycle;
            swing = std::max(
                swing, std::abs(m.pose().joints[static_cast<std::size_t>(BodyPart::LegLeft)].x));
        }
    };
    float slowStrides = 0, slowSwing = 0, fastStrides = 0, fastSwing = 0;
    measure(30.0f, slowStrides, slowSwing);
    measure(60.0f, fastStrides, fastSwing);
    EXPECT_GT(fastStrides, slowStrides * 1.25f);
    EXPECT_GT(fastSwing, slowSwing + 8.0f);
    EXPECT_GT(slowStrides, 1.8f) << "a runner at 30 units a second strides briskly";
}

// Each pose on its event and not otherwise, looked at every frame of the act.
TEST(RunnerPose, EachMoveShowsOnItsEventOnly) {
    const CharacterModel& model = Model0();
    auto run = [](Driven& m, float s) { m.Move({0, 0, 40}, s); };
    struct Case {
        const char* name;
        std::function<void(Driven&)> act;
        // What shows at some frame: "tuck" (both knees up past square to the body), "flip" (turned
        // over forwards, the somersault), "squash", "side-on" (the board's stance), "strapped"
        // (both forearms folded up to the jetpack's straps); and "lying" at the end.
        const char* shows;
    };
    // The expected text must match exactly, with the marks in the order the loop below joins them:
    // tuck, flip, squash, side-on, strapped, lying. An empty string means that none of them may
    // show.
    const std::vector<Case> cases = {
        {"running", [&](Driven& m) { run(m, 1.5f); }, ""},
        {"a jump, landing",
         [&](Driven& m) {
             run(m, 0.3f);
             m.animator.SetTrigger("Jump");
             // Twenty frames up and twenty down, about 6.7 units each way, bring the model back to
             // its starting height. The level run afterwards gives the landing squash time to
             // show.
             m.Move({0, 20, 40}, 0.33f);
             m.Move({0, -20, 40}, 0.33f);
             run(m, 0.4f);
         },
         "tuck squash"},
        {"a jump seen standing still (a preview)",
         [&](Driven& m) {
             // An unplaced model has no landing to show, so the tuck must come from the clip alone
             // and without a squash.
             m.in.placed = false;
             m.animator.SetTrigger("Jump");
             m.Move({}, 1.0f);
         },
         "tuck"},
        {"a roll",
         [&](Driven& m) {
             run(m, 0.3f);
             m.animator.SetTrigger("Roll");
             run(m, 0.8f);
         },
         "tuck flip"},
        {"the hoverboard",
         [&](Driven& m) {
             m.animator.SetBool("HoverBoat", true);
             run(m, 1.5f);
         },
         "side-on"},
        {"the jetpack",
         [&](Driven& m) {
             m.animator.SetBool("JetPack", true);
             m.Move({0, 10, 80}, 1.5f);
         },
         "strapped"},
        {"a lane change",
         [&](Driven& m) {
             // Seven frames at 43 units a second slide it about 5 units. The lean this causes must
             // not turn the body far enough to pass for the side-on stance.
             m.Move({43, 0, 40}, 0.12f);
             run(m, 0.5f);
         },
         ""},
        {"a lane change with the model tipped (a lean of its own)",
         [&](Driven& m) {
             // Along the tipped model's own axes the level slide has a vertical part of about 43 *
             // sin 12° = 9 units a second. That must not end in a squash as if the model had
             // fallen and landed.
             m.in.rotation = glm::angleAxis(glm::radians(12.0f), glm::vec3(0, 0, 1));
             m.Move({43, 0, 40}, 0.12f);
             m.in.rotation = glm::quat(1, 0, 0, 0);
             run(m, 0.5f);
         },
         ""},
        {"running turned about (a model facing the other way)",
         [&](Driven& m) {
             // The model faces -z and moves that way, so this is ordinary forward running although
             // the world direction is reversed.
             m.in.rotation = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
             m.Move({0, 0, -40}, 1.0f);
         },
         ""},
        {"running up a ramp and onto the roof",
         [&](Driven& m) {
             // The climb stops abruptly where the roof begins; levelling out must not count as a
             // landing.
             m.Move({0, 15, 40}, 0.5f);
             run(m, 0.5f);
         },
         ""},
        {"running down a gentle slope",
         [&](Driven& m) {
             m.Move({0, -4, 40}, 0.5f);
             run(m, 0.5f);
         },
         ""},
        {"a fall off a roof",
         [&](Driven& m) {
             run(m, 0.2f);
             // No trigger is set: the squash has to come from the drop of 12 units and its sudden
             // end. The gentle slope above, at 4 units a second, must give none.
             m.Move({0, -30, 40}, 0.4f);
             run(m, 0.4f);
         },
         "squash"},
        {"the menu's wave",
         [&](Driven& m) {
             m.animator.Play("wave");
             m.Move({}, 3.0f);
         },
         ""},
        {"a crash",
         [&](Driven& m) {
             m.animator.SetTrigger("Die");
             m.Move({}, 2.0f);
         },
         "lying"},
    };
    for (const Case& c : cases) {
        Driven m;
        bool tucked = false, flipped = false, squashed = false, sideOn = false, strapped = false;
        // Each mark latches once seen, so a pose that shows for a single frame of the act still
        // counts.
        m.watch = [&](const Pose& p) {
            tucked = tucked || KneesUp(model, p);
            flipped = flipped || p.rootEuler.x > 90.0f;
            squashed = squashed || p.rootScale.y < 0.95f;
            sideOn = sideOn || std::abs(p.rootEuler.y) > 20.0f;
            strapped =
                strapped || (p.joints[static_cast<std::size_t>(BodyPart::ForearmLeft)].x < -80 &&
                             p.joints[static_cast<std::size_t>(BodyPart::ForearmRight)].x < -80);
        };
        c.act(m);
        // Read once, after the act, because lying is about how the figure ends up and not about
        // what it passes through.
        const bool lying = Joint(model, m.pose(), BodyPart::Head).y < 0.3f;
        std::string shown;
        for (auto [on, name] : {std::pair{tucked, "tuck"}, std::pair{flipped, "flip"},
                                std::pair{squashed, "squash"}, std::pair{sideOn, "side-on"},
                                std::pair{strapped, "strapped"}, std::pair{lying, "lying"}}) {
            if (on) shown += (shown.empty() ? "" : " ") + std::string(name);
        }
        EXPECT_EQ(shown, c.shows) << c.name;
    }
}

// The lean follows the slide: the head goes over towards the lane the model slides to.
TEST(RunnerPose, TheLeanFollowsTheLaneChangeAndReducedMotionKeepsItUpright) {
    const CharacterModel& model = Model0();
    struct Case {
        const char* name;
        float sideways;  // units a second, during a tenth of a second
        bool reduced;
        int expected;  // sign of the head's move over the hips
    };
    const Case cases[] = {
        {"to the right", 43.0f, false, 1},
        {"to the left", -43.0f, false, -1},
        {"straight on", 0.0f, false, 0},
        {"to the right, reduced motion", 43.0f, true, 0},
        {"to the left, reduced motion", -43.0f, true, 0},
    };
    // Head over hips, against the same run without the slide (the stride sways a little).
    auto lean = [&](float sideways, bool reduced) {
        Driven m(reduced);
        m.Move({0, 0, 40}, 0.5f);
        m.Move({sideways, 0, 40}, 0.1f);
        const Pose p = m.pose();
        const glm::vec3 crown =
            model.parts[static_cast<std::size_t>(BodyPart::Head)].pivot + glm::vec3(0, 0.15f, 0);
        const float over =
            Point(model, p, BodyPart::Head, crown).x - Joint(model, p, BodyPart::Torso).x;
        // It eases out once the slide is over.
        m.Move({0, 0, 40}, 1.0f);
        EXPECT_NEAR(m.state.motion.sideways, 0.0f, 0.05f);
        return over;
    };
    for (const Case& c : cases) {
        // Both runs take the same number of frames at the same forward speed, so the stride's sway
        // is alike in them and cancels, leaving the part due to the slide.
        const float l = lean(c.sideways, c.reduced) - lean(0.0f, c.reduced);
        if (c.expected == 0) {
            EXPECT_NEAR(l, 0.0f, 1e-4f) << c.name;
        } else {
            // Multiplying by the expected sign lets one check serve both sides: a lean of -0.05 to
            // the left becomes 0.05 and passes.
            EXPECT_GT(l * static_cast<float>(c.expected), 0.04f) << c.name;
        }
    }
}

// With reduced motion the run keeps its strides but not its bounce, a landing does not squash
// and the roll curls without turning over.
TEST(RunnerPose, ReducedMotionLeavesOutWhatOnlyMovesTheFigureAbout) {
    for (bool reduced : {false, true}) {
        Driven m(reduced);
        // The starting values give way to what the frames bring: lowest starts high and highest
        // starts low, while squash starts at 1, the scale of a figure that is not squashed.
        float lowest = 1, highest = -1, swing = 0, squash = 1, turn = 0, sway = 0;
        m.watch = [&](const Pose& p) {
            lowest = std::min(lowest, p.rootOffset.y);
            highest = std::max(highest, p.rootOffset.y);
            swing =
                std::max(swing, std::abs(p.joints[static_cast<std::size_t>(BodyPart::LegLeft)].x));
            squash = std::min(squash, p.rootScale.y);
            turn = std::max(turn, std::abs(p.rootEuler.x));
            sway = std::max(sway, std::abs(p.rootEuler.z));
        };
        m.Move({0, 0, 40}, 1.0f);
        m.Move({0, -30, 40}, 0.4f);  // off a roof
        m.Move({0, 0, 40}, 0.4f);
        // The act goes through each source of extra movement in turn: the stride's bounce, a
        // landing, the roll's turn and the board's sway. Dropping one would leave its check below
        // with nothing to measure.
        m.animator.SetTrigger("Roll");
        m.Move({0, 0, 40}, 0.8f);
        m.animator.SetBool("HoverBoat", true);
        m.Move({0, 0, 40}, 1.5f);
        EXPECT_GT(swing, 40.0f) << "the strides stay, reduced " << reduced;
        if (reduced) {
            EXPECT_EQ(highest - lowest, 0.0f) << "no bounce";
            EXPECT_EQ(squash, 1.0f) << "no squash";
            EXPECT_LT(turn, 1.0f) << "no somersault";
            EXPECT_LT(sway, 0.5f) << "no sway";
        } else {
            EXPECT_GT(highest - lowest, 0.02f);
            EXPECT_LT(squash, 0.92f);
            // The pitch is counted through the whole turn and not wrapped at 180 degrees, so a
            // complete somersault comes close to 360.
            EXPECT_GT(turn, 300.0f);
            EXPECT_GT(sway, 3.0f);
        }
    }
}

// Standing clips keep the feet on their floor, whatever the build: the ground, or the board's
// deck; a crash ends lying on the ground.
TEST(RunnerPose, StancesStandOnTheirFloorAndTheCrashLiesOnTheGround) {
    // Leg lengths differ between the characters, so a hip height that suits one of them could
    // leave another floating or sunk into the floor.
    for (int v = 0; v < kCharacterCount; ++v) {
        const CharacterModel model = BuildCharacter(v);
        Driven m;
        m.animator.Play("Idle");
        // Driven starts out running; half a second lets the blend into the standing clip finish
        // before the feet are measured.
        m.Move({}, 0.5f);
        EXPECT_NEAR(LowestSole(model, m.pose()), 0.0f, 0.01f) << model.name << " standing";
        m.animator.Play("Run");
        m.animator.SetBool("HoverBoat", true);
        m.Move({0, 0, 40}, 0.5f);
        const Pose board = m.pose();
        EXPECT_NEAR(LowestSole(model, board), kBoardDeck, 0.02f) << model.name << " on the board";
        EXPECT_GT(std::abs(board.rootEuler.y), 20.0f) << model.name << " stands side-on";
        const float upperArm =
            model.parts[static_cast<std::size_t>(BodyPart::ArmRight)].pivot.y -
            model.parts[static_cast<std::size_t>(BodyPart::ForearmRight)].pivot.y;
        // An arm hanging straight down has its elbow a whole upper arm below the shoulder. Less
        // than half of that means it is raised more than 60 degrees from hanging.
        EXPECT_GT(Joint(model, board, BodyPart::ForearmRight).y,
                  Joint(model, board, BodyPart::ArmRight).y - 0.5f * upperArm)
            << model.name << " arms out for balance";

        // The board's flag is still on, so this also needs the crash to win over the ride.
        m.animator.SetTrigger("Die");
        m.Move({}, 1.5f);
        const Pose down = m.pose();
        EXPECT_LT(Joint(model, down, BodyPart::Head).y, 0.3f) << model.name << " lies down";
        const auto parts = PartMatrices(model, down);
        // Looks at every vertex instead of the soles, since any part of a lying body may be the
        // one that touches the ground.
        float lowest = 1e9f;
        for (std::size_t i = 0; i < kBodyPartCount; ++i) {
            for (const render::Vertex& vert : model.parts[i].mesh.vertices)
                lowest = std::min(lowest, (parts[i] * glm::vec4(vert.position, 1)).y);
        }
        EXPECT_GT(lowest, -0.005f) << model.name << " on the ground, not under it";
        EXPECT_LT(lowest, 0.06f) << model.name << " on the ground, not over it";
    }
}

// The menu's greeting raises the right hand over the head and waves it; then it comes down.
TEST(RunnerPose, TheWaveRaisesTheHandThenItComesDown) {
    const CharacterModel& model = Model0();
    Driven m;
    m.in.placed = false;
    m.animator.Play("wave");
    float handHigh = -1, wagLow = 1e9f, wagHigh = -1e9f;
    // A point on the forearm 0.15 below the elbow at rest; following it takes in both the arm's
    // raise and the elbow's swing.
    const glm::vec3 hand = model.parts[static_cast<std::size_t>(BodyPart::ForearmRight)].pivot -
                           glm::vec3(0, 0.15f, 0);
    m.watch = [&](const Pose& p) {
        const glm::vec3 at = Point(model, p, BodyPart::ForearmRight, hand);
        handHigh = std::max(handHigh, at.y);
        wagLow = std::min(wagLow, at.x);
        wagHigh = std::max(wagHigh, at.x);
    };
    m.Move({}, 1.5f);
    const float headTop = Joint(model, m.pose(), BodyPart::Head).y + 0.2f;
    EXPECT_GT(handHigh, headTop - 0.05f);
    EXPECT_GT(wagHigh - wagLow, 0.08f) << "it waves";
    m.watch = nullptr;
    // A whole clip length on top of the 1.5 s already played is sure to pass the wave's end and
    // leaves time to settle into the idle stance.
    m.Move({}, kWaveClipSeconds);
    EXPECT_EQ(m.state.clip, Clip::Idle);
    EXPECT_LT(Point(model, m.pose(), BodyPart::ForearmRight, hand).y,
              Joint(model, m.pose(), BodyPart::ArmRight).y);
}

// A change of clip does not snap: no joint turns by more than a stride's own turn from one frame
// to the next as a jump starts, ends or a roll ends.
TEST(RunnerPose, ClipsBlendIntoEachOther) {
    Driven m;
    m.Move({0, 0, 40}, 0.5f);
    float worst = 0;
    // Taken before the trigger, so the first comparison covers the very frame in which the run
    // gives way to the jump.
    Pose last = m.pose();
    m.watch = [&](const Pose& p) {
        for (std::size_t i = 0; i < kBodyPartCount; ++i)
            worst = std::max(worst, glm::length(p.joints[i] - last.joints[i]));
        last = p;
    };
    m.animator.SetTrigger("Jump");
    m.Move({0, 0, 40}, 1.0f);
    m.animator.SetTrigger("Roll");
    // Each move is followed by a second of level running, which takes in the change into the clip
    // and the change back to the run.
    m.Move({0, 0, 40}, 1.0f);
    // A quick stride turns a knee by some 20 degrees a frame itself; a snap from one clip to
    // the next turns a limb by 60 to 150.
    EXPECT_LT(worst, 40.0f);
}

// A model put somewhere else at once (a scene's set-up, a ghost starting over) is not taken to be
// running, sliding or landing; a pause (no game time) changes nothing.
TEST(RunnerPose, JumpsInPlaceAndPausesAreNotMotion) {
    Driven m;
    m.Move({0, 0, 40}, 0.5f);
    const float speed = m.state.motion.speed;
    // Read as motion, this single frame would be 18000 units a second sideways and 24000
    // downwards. It must neither lean the model nor register as a landing, and the running speed
    // must survive it.
    m.in.position += glm::dvec3(300, -400, 5000);
    m.Move({0, 0, 40}, kFrame);
    EXPECT_NEAR(m.state.motion.sideways, 0.0f, 1e-3f);
    EXPECT_GT(m.state.motion.sinceLanding, 0.3f);
    EXPECT_NEAR(m.state.motion.speed, speed, 1.0f);
    const PoseState before = m.state;
    for (int i = 0; i < 100; ++i) {
        // Each step covers 1e-6 units in 1e-7 s, which works out at 10 units a second. Taken at
        // face value it would pull the speed away from the run's, so the checks below ask for
        // exactly the old values. The position needs double precision here: a float near 5000
        // could not hold so small a step.
        m.in.position += glm::dvec3(0, 0, 1e-6);
        // Calls Advance directly because Move steps by a full kFrame.
        Advance(m.state, m.animator, 1e-7f, m.in);
    }
    EXPECT_NEAR(m.state.cycle, before.cycle, 1e-3f);
    EXPECT_EQ(m.state.motion.speed, before.motion.speed);
    EXPECT_EQ(m.state.motion.sideways, before.motion.sideways);
}

}  // namespace
}  // namespace dl::looks
