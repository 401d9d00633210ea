/*
 * Plays tweens through the engine frame by frame and checks the value on the object, the
 * directions reported as finished and the playing flag. TweenScene builds an object whose Tween
 * lasts 0.5 s and records every arrival; ExpectValue then reads the object's value for the kind
 * under test. Most tests start a play, step kHalf frames to the middle and kHalf more to the end,
 * so their numbers depend on the harness's fixed frame length. The later tests drive Tweener and
 * OpenCloseAnimation directly, covering replacement, chaining, cancelling and turning around.
 */
#include "platform/tween.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "support/harness.hpp"

namespace dl {
namespace {

using test::Harness;

constexpr int kHalf = 15;  // frames: half of a 0.5 s tween at 1/60 s a frame

// A rotation as the engine builds it from Euler degrees, for comparing quaternions.
glm::quat Euler(Engine& e, glm::vec3 degrees) {
    GameObject& scratch = e.CreateObject("scratch");
    scratch.transform().SetLocalEulerAngles(degrees);
    // Copied into a local before the scratch object is destroyed, so the result does not depend on
    // it.
    const glm::quat q = scratch.transform().localRotation();
    e.Destroy(scratch);
    return q;
}

// The object's value of that kind, comparable with what the tween was given.
void ExpectValue(Engine& e, GameObject& o, TweenKind kind, glm::vec3 expected,
                 float tolerance = 1e-4f) {
    if (kind == TweenKind::Rotation) {
        // q and -q are the same rotation, so only the size of the dot product counts. It is
        // cos(angle / 2) for the angle between the two, and a difference of 1e-6 from 1 allows
        // about 0.16 degrees. The tolerance parameter plays no part here.
        const float dot = std::abs(glm::dot(o.transform().localRotation(), Euler(e, expected)));
        EXPECT_NEAR(dot, 1.0f, 1e-6f)
            << "rotation towards " << expected.x << ", " << expected.y << ", " << expected.z;
        return;
    }
    const glm::vec3 v = ReadTweenValue(o, kind);
    // Alpha and Opacity are single numbers kept in x, so y and z are not compared for them.
    const int n = kind == TweenKind::Alpha || kind == TweenKind::Opacity ? 1 : 3;
    for (int i = 0; i < n; ++i) EXPECT_NEAR(v[i], expected[i], tolerance) << "component " << i;
}

// One object with an Image and a Tween, and a record of each direction it finished in. The fields
// are set inside the Build callback; once that returns, the object must already show from, without
// a frame having run.
struct TweenScene {
    Harness h;
    GameObject* object = nullptr;
    Tween* tween = nullptr;
    std::vector<TweenDirection> finished;
    // Declared last so that it is destroyed first: the callback writes to finished, which must
    // still exist while the connection does.
    ScopedConnection onFinished;

    TweenScene(TweenKind kind, glm::vec3 from, glm::vec3 to, Ease ease = Ease::Linear) {
        h.engine().Build([&] {
            object = &h.engine().CreateObject("part");
            object->AddComponent<Image>();
            tween = &object->AddComponent<Tween>();
            tween->kind = kind;
            tween->from = from;
            tween->to = to;
            tween->duration = 0.5f;
            tween->ease = ease;
        });
        // The callback keeps this, so a scene must stay where it was built; a copy would not
        // receive the arrivals.
        onFinished = tween->finished().Connect([this](TweenDirection d) { finished.push_back(d); });
    }
};

// These names become the suffixes of parameterized tests, so they may hold only letters, digits
// and underscores, and no two kinds in a suite may share one.
std::string KindName(TweenKind kind) {
    switch (kind) {
        case TweenKind::Position:
            return "Position";
        case TweenKind::Rotation:
            return "Rotation";
        case TweenKind::Scale:
            return "Scale";
        case TweenKind::Alpha:
            return "Alpha";
        case TweenKind::Opacity:
            return "Opacity";
    }
    return "Unknown";
}

// The value half is what a linear tween shows after 0.25 s, the mean of from and to. For Position,
// x is (-300 + 100) / 2 = -100 and y is (40 + 240) / 2 = 140.
struct KindCase {
    TweenKind kind;
    glm::vec3 from, to, half;
};

class TweenKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(TweenKinds, PlaysForwardToTheEndAndInReverseBackToTheStart) {
    const KindCase& c = GetParam();
    TweenScene s(c.kind, c.from, c.to);
    Engine& e = s.h.engine();
    ExpectValue(e, *s.object, c.kind, c.from);  // waits at the start for its first play
    s.tween->PlayForward();
    s.h.Step(kHalf);
    ExpectValue(e, *s.object, c.kind, c.half);
    EXPECT_TRUE(s.finished.empty());
    s.h.Step(kHalf);
    ExpectValue(e, *s.object, c.kind, c.to);
    // Comparing the whole record also catches an arrival reported twice.
    EXPECT_EQ(s.finished, std::vector<TweenDirection>{TweenDirection::Forward});
    EXPECT_FALSE(s.tween->playing());

    s.tween->PlayReverse();
    s.h.Step(kHalf);
    ExpectValue(e, *s.object, c.kind, c.half);
    s.h.Step(kHalf);
    ExpectValue(e, *s.object, c.kind, c.from);
    EXPECT_EQ(s.finished,
              (std::vector<TweenDirection>{TweenDirection::Forward, TweenDirection::Reverse}));
}

// The Rotation case turns by 120 degrees, less than half a turn, so 60 is the middle of the
// shorter way round. In the Scale case x and y cover different distances and z stays at 1, which
// shows that each component is interpolated on its own.
INSTANTIATE_TEST_SUITE_P(
    Tween, TweenKinds,
    ::testing::Values(KindCase{TweenKind::Position, {-300, 40, 0}, {100, 240, 0}, {-100, 140, 0}},
                      KindCase{TweenKind::Rotation, {0, 0, 0}, {0, 0, 120}, {0, 0, 60}},
                      KindCase{TweenKind::Scale, {0, 0, 1}, {1.5f, 1, 1}, {0.75f, 0.5f, 1}},
                      KindCase{TweenKind::Alpha, {0, 0, 0}, {1, 0, 0}, {0.5f, 0, 0}},
                      KindCase{TweenKind::Opacity, {0, 0, 0}, {1, 0, 0}, {0.5f, 0, 0}}),
    [](const auto& info) { return KindName(info.param.kind); });

// A reversal in mid-play starts from the current value and takes only the time already played.
// After 15 of 30 frames x is 50; one frame back removes 100 / 30, giving about 46.7, which lies
// between the bounds of 45 and 50. The other 14 frames bring it to 0.
TEST(Tween, ReverseMidwayTurnsAroundWhereItIs) {
    TweenScene s(TweenKind::Position, {0, 0, 0}, {100, 0, 0});
    s.tween->PlayForward();
    s.h.Step(kHalf);
    s.tween->PlayReverse();
    s.h.Step(1);
    const float x = s.object->transform().localPosition().x;
    EXPECT_LT(x, 50.0f);
    EXPECT_GT(x, 45.0f) << "no jump to either end";
    s.h.Step(kHalf - 1);
    // Compared exactly, without a tolerance: on arrival the object must hold the end value itself,
    // not an interpolation that comes close to it.
    EXPECT_EQ(s.object->transform().localPosition(), glm::vec3(0.0f))
        << "back in the time it had gone";
    EXPECT_EQ(s.finished, std::vector<TweenDirection>{TweenDirection::Reverse})
        << "the interrupted play never arrived";
}

// A forward play that has already arrived starts over from the beginning, unlike a reversal in
// mid-play. The object is back at from as soon as PlayForward returns, before any frame runs, and
// 15 frames later x is 50 again.
TEST(Tween, AnEntranceThatAlreadyArrivedPlaysWholeAgain) {
    TweenScene s(TweenKind::Position, {0, 0, 0}, {100, 0, 0});
    s.tween->PlayForward();
    s.h.Step(2 * kHalf);
    s.tween->PlayForward();
    EXPECT_EQ(s.object->transform().localPosition().x, 0.0f);
    s.h.Step(kHalf);
    EXPECT_NEAR(s.object->transform().localPosition().x, 50.0f, 1e-3f);
}

TEST(TweenEasing, EveryCurveLandsExactlyOnBothEndsAndStaysBetweenThemUnlessItOvershoots) {
    const glm::vec3 from{100, -5, 3}, to{200, 45, -7};
    // Walks the enum from 0 up to Count, so the values must be contiguous and Count must stay
    // last. A curve added before Count is tested here too, and its name must convert back to the
    // same value.
    for (std::size_t i = 0; i < static_cast<std::size_t>(Ease::Count); ++i) {
        const auto ease = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(EaseName(ease)));
        EXPECT_EQ(EaseFromName(EaseName(ease)), ease);
        TweenScene s(TweenKind::Position, from, to, ease);
        const std::string name(EaseName(ease));
        // Curves that may leave the range are recognised by name. One that overshoots without Back
        // or Elastic in its name would fail the range checks below.
        const bool overshoots =
            name.find("Back") != std::string::npos || name.find("Elastic") != std::string::npos;
        s.tween->PlayForward();
        for (int f = 0; f < 2 * kHalf; ++f) {
            // Checked after each frame, not just at the ends, since a curve can land correctly and
            // still stray on the way. Only x is checked against the range; the exact comparisons
            // after the loop cover all three components.
            s.h.Step();
            const float x = s.object->transform().localPosition().x;
            if (!overshoots) {
                EXPECT_GE(x, 100.0f) << "frame " << f;
                EXPECT_LE(x, 200.0f) << "frame " << f;
            }
        }
        EXPECT_EQ(s.object->transform().localPosition(), to);
        s.tween->PlayReverse();
        s.h.Step(2 * kHalf);
        EXPECT_EQ(s.object->transform().localPosition(), from);
    }
    // An unknown name gives an empty result and does not fall back to some default curve.
    EXPECT_EQ(EaseFromName("easeOutWobble"), std::nullopt);
}

TEST(TweenEasing, CurvesFollowTheirStandardShapes) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    const double pi = std::acos(-1.0);
    // Each row gives a curve, a time and the value worked out from its formula. InOutQuad at 0.25
    // is 2 * 0.25 * 0.25 = 0.125. InBack at 0.5 is about -0.088 and OutBack about 1.088, so both
    // leave the range 0 to 1. InBounce at 0.75 is one minus OutBounce at 0.25, as an In curve is
    // its Out curve mirrored: 1 - 0.473 = 0.527.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, static_cast<float>(1.0 - std::cos(pi / 4))},
        {Ease::OutSine, 0.5f, static_cast<float>(std::sin(pi / 4))},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InCirc, 0.5f, static_cast<float>(1.0 - std::sqrt(0.75))},
        {Ease::OutCirc, 0.5f, static_cast<float>(std::sqrt(0.75))},
        // Back with the usual overshoot of 1.70158: dips below the start, passes the end.
        {Ease::InBack, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
        {Ease::OutBack, 0.5f, 1.0f + 2.70158f * -0.125f + 1.70158f * 0.25f},
        {Ease::OutBounce, 0.25f, 7.5625f * 0.0625f},
        {Ease::InBounce, 0.75f, 1.0f - 7.5625f * 0.0625f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4f) << EaseName(c.ease) << " at " << c.t;
    }
}

// The limit of 0.6 s is the delay of 0.1 s plus the duration of 0.5 s, both counted on the chosen
// clock.
struct ClockCase {
    TweenClock clock;
    float timeScale;
    bool arrives;  // within 0.6 s of real time
};

class TweenClocks : public ::testing::TestWithParam<ClockCase> {};

// Separates the two clocks by slowing game time almost to a stop. At a scale of 1e-7, 0.6 s of
// real time is only 6e-8 s of game time, so a GameTime tween is still within its delay, while a
// Realtime tween arrives as usual.
TEST_P(TweenClocks, RunOnTheClockTheyAreGiven) {
    const ClockCase& c = GetParam();
    TweenScene s(TweenKind::Position, {0, 0, 0}, {100, 0, 0});
    // Clock and delay are changed after the scene is built, so the play that follows must use the
    // new values.
    s.tween->clock = c.clock;
    s.tween->delay = 0.1f;
    s.h.engine().time().SetTimeScale(c.timeScale);
    s.tween->PlayForward();
    s.h.RunFor(0.1);
    EXPECT_EQ(s.object->transform().localPosition().x, 0.0f) << "still in its delay";
    s.h.RunFor(0.5);
    if (c.arrives) {
        EXPECT_EQ(s.object->transform().localPosition().x, 100.0f);
        EXPECT_EQ(s.finished.size(), 1u);
    } else {
        // Still playing is checked as well, because a tween that had been stopped would also leave
        // x near 0.
        EXPECT_LT(s.object->transform().localPosition().x, 1e-3f);
        EXPECT_TRUE(s.tween->playing());
    }
}

INSTANTIATE_TEST_SUITE_P(Tween, TweenClocks,
                         ::testing::Values(ClockCase{TweenClock::Realtime, 1.0f, true},
                                           ClockCase{TweenClock::Realtime, 1e-7f, true},
                                           ClockCase{TweenClock::GameTime, 1.0f, true},
                                           ClockCase{TweenClock::GameTime, 1e-7f, false}),
                         [](const auto& info) {
                             // Clock and scale together give each of the four cases its own name;
                             // a scale below 1 counts as Paused.
                             return std::string(info.param.clock == TweenClock::Realtime
                                                    ? "Realtime"
                                                    : "GameTime") +
                                    (info.param.timeScale < 1.0f ? "Paused" : "Running");
                         });

// Deactivating the object ends the play instead of pausing it. The play stops at frame 15 with x
// at 50, and the 30 frames after reactivation would carry a resumed tween on to 100.
TEST(Tween, DeactivatedMidwayItStopsWhereItIsAndDoesNotResume) {
    TweenScene s(TweenKind::Position, {0, 0, 0}, {100, 0, 0});
    s.tween->PlayForward();
    s.h.Step(kHalf);
    s.object->SetActive(false);
    s.h.Step(2 * kHalf);
    s.object->SetActive(true);
    s.h.Step(2 * kHalf);
    EXPECT_NEAR(s.object->transform().localPosition().x, 50.0f, 1e-3f);
    EXPECT_FALSE(s.tween->playing());
    EXPECT_TRUE(s.finished.empty()) << "a stopped tween never reports arriving";

    // Played on an inactive object, nothing happens (and nothing is left to run later).
    s.object->SetActive(false);
    s.tween->PlayReverse();
    s.object->SetActive(true);
    s.h.Step(2 * kHalf);
    EXPECT_NEAR(s.object->transform().localPosition().x, 50.0f, 1e-3f);
}

// Covers both ways to be told of an arrival, the finished signal of a Tween and the onComplete of
// a one-off Move. Each is half done when its object goes, the first one through its parent. The 60
// frames that follow far exceed the 15 that were left, so a surviving tween would have set called.
TEST(Tween, DestroyedMidwayLeavesNothingBehind) {
    Harness h;
    bool called = false;
    // Kept outside the tween, so the connection outlasts the signal it was made on.
    ScopedConnection listener;
    GameObject& parent = h.engine().CreateObject("panel");
    GameObject& part = h.engine().CreateObject("part", &parent);
    auto& tween = part.AddComponent<Tween>();
    tween.to = {100, 0, 0};
    listener = tween.finished().Connect([&](TweenDirection) { called = true; });
    GameObject& board = h.engine().CreateObject("board");
    Tweener::Move(board, {.to = {5, 5, 0}, .duration = 0.5f, .onComplete = [&] { called = true; }});
    tween.PlayForward();
    h.Step(kHalf);
    h.engine().Destroy(parent);
    h.engine().Destroy(board);
    h.Step(4 * kHalf);
    EXPECT_FALSE(called);
    EXPECT_EQ(h.engine().Find("part"), nullptr);
    listener.Disconnect();  // after its signal is gone: harmless
}

// There is no from: start is written to the object beforehand, and half is the mean of start and
// to.
struct OneOffCase {
    TweenKind kind;
    glm::vec3 start, to, half;
};

class OneOffTweens : public ::testing::TestWithParam<OneOffCase> {};

TEST_P(OneOffTweens, GoFromTheCurrentValue) {
    const OneOffCase& c = GetParam();
    Harness h;
    GameObject& o = h.engine().CreateObject("board");
    WriteTweenValue(o, c.kind, c.start);
    int done = 0;
    // Only the target is given. Reaching half after 15 frames proves that the tween took its start
    // from the object: for Position, x goes from 6 to -20 and passes -7.
    Tweener::Play(o, c.kind, {.to = c.to, .duration = 0.5f, .onComplete = [&] { ++done; }});
    h.Step(kHalf);
    ExpectValue(h.engine(), o, c.kind, c.half);
    h.Step(kHalf);
    ExpectValue(h.engine(), o, c.kind, c.to);
    EXPECT_EQ(done, 1);
    // The Tweener component must stay on the object after its tween has ended, as it is
    // dereferenced here.
    EXPECT_FALSE(o.GetComponent<Tweener>()->IsTweening(c.kind));
}

INSTANTIATE_TEST_SUITE_P(
    Tweener, OneOffTweens,
    ::testing::Values(OneOffCase{TweenKind::Position, {6, 0, 2}, {-20, 20, 2}, {-7, 10, 2}},
                      OneOffCase{TweenKind::Rotation, {10, 30, 0}, {10, 120, 0}, {10, 75, 0}},
                      OneOffCase{
                          TweenKind::Scale, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, {0.75f, 0.75f, 0.75f}}),
    [](const auto& info) { return KindName(info.param.kind); });

// A second tween of the same kind takes over from where the first had got to, and the first never
// reports completion. The chained Move begins in the callback of the one before it, so its 30
// frames follow directly.
TEST(Tweener, ANewTweenReplacesTheOldAndCallbacksMayChainTheNext) {
    Harness h;
    GameObject& o = h.engine().CreateObject("board");
    std::vector<std::string> done;
    Tweener::Move(o, {.to = {100, 0, 0}, .duration = 0.5f, .onComplete = [&] {
                          done.push_back("replaced");
                      }});
    h.Step(kHalf);
    Tweener::Move(o,
                  {.to = {50, 100, 0}, .duration = 0.5f, .ease = Ease::OutBack, .onComplete = [&] {
                       done.push_back("first");
                       // Starts a tween of the same kind while the previous one is still reporting
                       // its end; clearing away the finished one must not remove this one too.
                       Tweener::Move(o, {.to = {0, 0, 0}, .duration = 0.5f, .onComplete = [&] {
                                             done.push_back("second");
                                         }});
                   }});
    h.Step(2 * kHalf);
    // The chained Move has started by now but must not have moved the object in the frame in which
    // the previous one arrived.
    EXPECT_EQ(o.transform().localPosition(), glm::vec3(50, 100, 0));
    h.Step(2 * kHalf);
    EXPECT_EQ(o.transform().localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(done, (std::vector<std::string>{"first", "second"}));

    Tweener::Move(
        o, {.to = {9, 9, 9}, .duration = 0.5f, .onComplete = [&] { done.push_back("cancelled"); }});
    h.Step(kHalf);
    // Cancelling leaves the object where it is, at 9 / 2 = 4.5, and the callback is not run, so
    // done keeps its two entries.
    Tweener::Cancel(o);
    h.Step(2 * kHalf);
    EXPECT_EQ(done.size(), 2u);
    EXPECT_NEAR(o.transform().localPosition().x, 4.5f, 1e-3f);
}

// isOpen gives the state being headed for and changes as soon as Toggle is called, while toggled
// reports a state only once it is reached. The closing that is turned around half-way is therefore
// missing from arrived, which holds true, true, false.
TEST(OpenCloseAnimation, TogglesBetweenItsStatesTurningAroundMidway) {
    Harness h;
    GameObject* o = nullptr;
    OpenCloseAnimation* anim = nullptr;
    h.engine().Build([&] {
        o = &h.engine().CreateObject("rateUsPanel");
        anim = &o->AddComponent<OpenCloseAnimation>();
        anim->closed = glm::vec3(0.0f);
        anim->opened = glm::vec3(1.0f);
        anim->duration = 0.5f;
        anim->ease = Ease::Linear;
    });
    std::vector<bool> arrived;
    const ScopedConnection c = anim->toggled().Connect([&](bool open) { arrived.push_back(open); });
    EXPECT_EQ(o->transform().localScale(), glm::vec3(0.0f));
    anim->Toggle();
    EXPECT_TRUE(anim->isOpen());
    h.Step(2 * kHalf);
    EXPECT_EQ(o->transform().localScale(), glm::vec3(1.0f));
    anim->Toggle();
    h.Step(kHalf);
    anim->Toggle();  // reopens from half-way
    EXPECT_TRUE(anim->isOpen());
    // 15 frames are enough, because reopening from a scale of 0.5 takes only the time the closing
    // had used.
    h.Step(kHalf);
    EXPECT_EQ(o->transform().localScale(), glm::vec3(1.0f));
    anim->Close();
    h.Step(2 * kHalf);
    EXPECT_EQ(o->transform().localScale(), glm::vec3(0.0f));
    EXPECT_EQ(arrived, (std::vector<bool>{true, true, false}));
}

}  // namespace
}  // namespace dl
