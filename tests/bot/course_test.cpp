// The plan the bot follows, laid out frame by frame: where its strokes fall, where the runner
// should be, and when the game has left it.
#include "bot/course.hpp"

#include <gtest/gtest.h>

#include "support/bot_layout.hpp"

namespace dl::bot {
namespace {

using test::kLanes;
using test::Runner;
using test::Tuning;

constexpr std::int64_t kStart = 1000;

// A plan of `decisions` decisions, all none but the given ones.
Plan Way(int decisions, std::initializer_list<std::pair<int, Command>> strokes) {
    Plan p;
    p.decisions = decisions;
    for (const auto& [d, c] : strokes) p.commands[static_cast<std::size_t>(d)] = c;
    p.first = p.commands[0];
    return p;
}

struct Laid {
    TrackView view;
    RunnerTuning tuning = Tuning();
    PlanOptions options;
    Course course;
    Laid() { view.laneX = kLanes; }
};

TEST(Course, LaysThePlanOutAsTheRunnerWouldGoFrameByFrame) {
    Laid l;
    const RunnerModel model(l.tuning, l.view);
    // A lane change at the third decision, a jump at the first coarse one.
    const Plan plan = Way(l.options.decisions(), {{2, Command::Left}, {10, Command::Up}});
    l.course.Set(plan, Runner(1), model, l.options, kStart);
    ASSERT_EQ(l.course.frames(), l.options.horizonFrames());
    EXPECT_FALSE(l.course.crashes());

    // The same frames stepped by hand: each stroke made at its decision's first frame takes
    // effect two frames later.
    RunnerState s = Runner(1);
    for (int f = 0; f < l.course.frames(); ++f) {
        const std::int64_t frame = kStart + f;
        const Command expected = f == 6 ? Command::Left : f == 30 ? Command::Up : Command::None;
        EXPECT_EQ(l.course.StrokeAt(frame), expected) << "frame " << f;
        if (f == 8) model.Apply(s, Command::Left);
        if (f == 32) model.Apply(s, Command::Up);
        ASSERT_TRUE(l.course.Matches(frame, s, {1e-4f, 1e-4f, 1e-4f})) << "frame " << f;
        model.Step(s, l.options.dt);
    }
    EXPECT_EQ(l.course.Left(kStart), l.course.frames());
    EXPECT_EQ(l.course.Left(kStart + l.course.frames()), 0);
    EXPECT_EQ(l.course.Expected(kStart - 1), nullptr);
    EXPECT_EQ(l.course.StrokeAt(kStart - 1), Command::None);
}

TEST(Course, EndsWhereAStrokeCannotActOrTheRunEnds) {
    Laid l;
    {
        const RunnerModel model(l.tuning, l.view);
        // Right from the right lane does nothing: the way stops before that decision.
        l.course.Set(Way(l.options.decisions(), {{4, Command::Right}}), Runner(2), model, l.options,
                     kStart);
        EXPECT_EQ(l.course.frames(), 4 * l.options.framesPerDecision + l.options.delayFrames);
        EXPECT_EQ(l.course.StrokeAt(kStart + 12), Command::None);
        EXPECT_FALSE(l.course.crashes());
    }
    // A train across the lane 20 units on.
    l.view.lanes[1].hazards.push_back(
        {{-1.5f, 1.5f, 0.0f, 7.0f, 20.0f, 21.0f}, HazardKind::Train, 1});
    const RunnerModel model(l.tuning, l.view);
    l.course.Set(Way(l.options.decisions(), {}), Runner(1), model, l.options, kStart);
    EXPECT_TRUE(l.course.crashes());
    EXPECT_NEAR(l.course.frames(), 20.0f / 30.0f * 60.0f, 3.0f);
}

struct MatchCase {
    const char* name;
    void (*change)(RunnerState&);
    bool matches;
};

void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class CourseMatches : public ::testing::TestWithParam<MatchCase> {};

TEST_P(CourseMatches, TellsWhenTheGameHasLeftThePlan) {
    Laid l;
    const RunnerModel model(l.tuning, l.view);
    l.course.Set(Way(l.options.decisions(), {{0, Command::Down}}), Runner(1), model, l.options,
                 kStart);
    RunnerState actual = *l.course.Expected(kStart + 10);
    ASSERT_TRUE(actual.rolling);
    GetParam().change(actual);
    EXPECT_EQ(l.course.Matches(kStart + 10, actual), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(
    , CourseMatches,
    ::testing::Values(MatchCase{"Same", [](RunnerState&) {}, true},
                      MatchCase{"AHairAside", [](RunnerState& s) { s.x += 0.1f; }, true},
                      MatchCase{"HalfALaneAside", [](RunnerState& s) { s.x += 0.5f; }, false},
                      MatchCase{"Behind", [](RunnerState& s) { s.z -= 1.0f; }, false},
                      MatchCase{"Higher", [](RunnerState& s) { s.y += 0.5f; }, false},
                      MatchCase{"OtherLane", [](RunnerState& s) { s.lane = 2; }, false},
                      // The plan counts on the roll under a large barricade.
                      MatchCase{"RollOver", [](RunnerState& s) { s.rolling = false; }, false},
                      MatchCase{"Flying", [](RunnerState& s) { s.flying = true; }, false},
                      MatchCase{"OnABoard", [](RunnerState& s) { s.hoverboard = true; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Course, ARollTheGameKeepsUpLongerIsNoLeaving) {
    Laid l;
    const RunnerModel model(l.tuning, l.view);
    l.course.Set(Way(l.options.decisions(), {}), Runner(1), model, l.options, kStart);
    RunnerState actual = *l.course.Expected(kStart + 10);
    actual.rolling = true;
    EXPECT_TRUE(l.course.Matches(kStart + 10, actual));
}

TEST(Course, HandsANewPlanItsStrokesByTheNewPlansDecisions) {
    Laid l;
    const RunnerModel model(l.tuning, l.view);
    // Decisions 11 (frame 36) and 14 (frame 54): coarse ones.
    l.course.Set(Way(l.options.decisions(), {{11, Command::Left}, {14, Command::Up}}), Runner(1),
                 model, l.options, kStart);
    // A plan made 6 frames on has them at frames 30 and 48: its decisions 10 and 13.
    const Hint hint = l.course.HintFrom(kStart + 6, l.options);
    for (int d = 0; d < l.options.decisions(); ++d) {
        const Command expected = d == 10 ? Command::Left : d == 13 ? Command::Up : Command::None;
        EXPECT_EQ(hint[static_cast<std::size_t>(d)], expected) << "decision " << d;
    }
}

TEST(Course, MovesWithTheWorldsOrigin) {
    Laid l;
    const RunnerModel model(l.tuning, l.view);
    l.course.Set(Way(l.options.decisions(), {}), Runner(1), model, l.options, kStart);
    RunnerState later = *l.course.Expected(kStart + 40);
    l.course.Shift({0.0f, 0.0f, -360.0f});
    EXPECT_FALSE(l.course.Matches(kStart + 40, later));
    later.z -= 360.0f;
    EXPECT_TRUE(l.course.Matches(kStart + 40, later));
}

}  // namespace
}  // namespace dl::bot
