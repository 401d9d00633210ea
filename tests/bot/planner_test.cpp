// The bot's planning on hand-made views of the track: what it chooses to do about each obstacle.
#include "bot/planner.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "bot/course.hpp"
#include "support/bot_layout.hpp"
namespace dl::bot {
namespace {

using test::At;
using test::kLanes;
using test::Runner;
using test::Tuning;

// A view built the way the game lays the items out (see scenes/track_templates).
struct View {
    TrackView v;
    View() { v.laneX = kLanes; }
    View& Car(int lane, float z) {
        auto& l = v.lanes[static_cast<std::size_t>(lane)];
        l.solids.push_back({At(lane, z, z + 18.0f, 0.0f, 7.5f), false, 7.5f});
        l.hazards.push_back({At(lane, z - 0.5f, z + 0.5f, 0.0f, 7.0f), HazardKind::Train});
        return Sort();
    }
    View& Ramp(int lane, float z) {
        auto& l = v.lanes[static_cast<std::size_t>(lane)];
        l.solids.push_back({At(lane, z, z + 18.0f, 0.0f, 7.5f), true, 0.0f});
        return Sort();
    }
    View& Small(int lane, float z) {
        v.lanes[static_cast<std::size_t>(lane)].hazards.push_back(
            {At(lane, z - 0.5f, z + 0.5f, 0.0f, 1.2f), HazardKind::SmallBarricade});
        return Sort();
    }
    View& Large(int lane, float z) {
        v.lanes[static_cast<std::size_t>(lane)].hazards.push_back(
            {At(lane, z - 0.5f, z + 0.5f, 1.2f, 2.3f), HazardKind::LargeBarricade});
        return Sort();
    }
    View& Coin(int lane, float z) {
        v.lanes[static_cast<std::size_t>(lane)].prizes.push_back(
            {At(lane, z - 0.5f, z + 0.5f, -0.2f, 2.2f, 0.5f), 1.0f,
             static_cast<std::uint32_t>(z * 10.0f)});
        return Sort();
    }
    View& Sort() {
        SortByFront(v);
        return *this;
    }
};

// Plays the planner against the view in the model. With `followFor` 0 it plans again at every
// decision and makes only the first stroke of each plan; otherwise it follows each plan's strokes,
// frame by frame as the bot does, for up to that many frames before it plans again.
struct Played {
    bool crashed = false;
    std::string commands;  // one letter per stroke: L R U D
    float highest = 0.0f;
    bool rolledUnder = false;
    int lane = 1;
    int plans = 0;
};

Played Play(const TrackView& view, RunnerState s, float untilZ, int followFor = 0) {
    const RunnerTuning tuning = Tuning();
    const RunnerModel model(tuning, view);
    Planner planner;
    PlanOptions po;
    Course course;
    Played out;
    Command pending = Command::None;
    std::int64_t actsAt = -1;
    for (std::int64_t frame = 0; s.z < untilZ && !out.crashed; ++frame) {
        const bool waiting = frame <= actsAt;  // a stroke on its way holds the plan
        const bool due = followFor == 0 ? frame % po.framesPerDecision == 0
                                        : !course.active() || frame - course.start() >= followFor ||
                                              course.Left(frame) < po.horizonFrames() / 4 ||
                                              (course.crashes() && frame - course.start() >= 3);
        if (due && !waiting) {
            const Plan plan =
                planner.Choose(s, model, po, followFor ? course.HintFrom(frame, po) : Hint{});
            course.Set(plan, s, model, po, frame);
            ++out.plans;
        }
        if (const Command c = course.StrokeAt(frame); c != Command::None && !waiting) {
            out.commands += "?LRUD"[static_cast<int>(c)];
            pending = c;
            actsAt = frame + po.delayFrames;
        }
        if (frame == actsAt) model.Apply(s, pending);
        out.crashed = model.Step(s, po.dt).crashed;
        out.highest = std::max(out.highest, s.y);
        for (const auto& lane : view.lanes) {
            for (const Hazard& h : lane.hazards) {
                if (h.kind == HazardKind::LargeBarricade && s.z + 0.5f > h.box.z0 &&
                    s.z - 0.5f < h.box.z1 && std::abs(s.x - (h.box.x0 + h.box.x1) / 2) < 1)
                    out.rolledUnder |= s.rolling && s.y < 1.0f;
            }
        }
    }
    out.lane = s.lane;
    return out;
}

struct Case {
    const char* name;
    View view;
    int lane;
    float speed;
    // What must come of it: a stroke among those made, the lane at the end, whether it rolls
    // under, whether it climbs onto the roofs.
    const char* mustInclude;
    int endLane;  // -1: any
    bool rollsUnder;
    bool climbs;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Each case is played planning at every decision, and following each plan for as long as the bot
// does (84 frames): a plan followed that long must come through as well.
class PlannerCases : public ::testing::TestWithParam<std::tuple<Case, int>> {};

TEST_P(PlannerCases, FindsAWayThroughAndTakesIt) {
    const auto& [c, followFor] = GetParam();
    RunnerState s = Runner(c.lane, c.speed);
    const float end = 170.0f;
    const Played p = Play(c.view.v, s, end, followFor);
    EXPECT_FALSE(p.crashed) << "strokes " << p.commands;
    for (const char* m = c.mustInclude; *m; ++m)
        EXPECT_NE(p.commands.find(*m), std::string::npos) << "strokes " << p.commands;
    EXPECT_EQ(p.rolledUnder, c.rollsUnder) << "strokes " << p.commands;
    EXPECT_EQ(p.highest >= 7.49f, c.climbs) << "strokes " << p.commands;
    if (c.endLane >= 0) {
        EXPECT_EQ(p.lane, c.endLane) << "strokes " << p.commands;
    }
    EXPECT_LE(p.commands.size(), 6u) << "no strokes for nothing: " << p.commands;
}

INSTANTIATE_TEST_SUITE_P(
    , PlannerCases,
    ::testing::Combine(
        ::testing::Values(
            Case{"NothingAheadNoStroke", View{}, 1, 30.0f, "", 1, false, false},
            Case{"SmallBarricadeIsJumped", View{}.Small(1, 60.0f), 1, 30.0f, "U", 1, false, false},
            Case{"LargeBarricadeIsRolledUnder", View{}.Large(1, 60.0f), 1, 45.0f, "D", 1, true,
                 false},
            Case{"FenceAcrossAllLanesAtTopSpeed",
                 View{}.Small(0, 80.0f).Small(1, 80.0f).Small(2, 80.0f), 1, 60.0f, "U", -1, false,
                 false},
            Case{"TrainAheadGoesAround", View{}.Car(1, 50.0f).Car(1, 68.0f), 1, 40.0f, "", -1,
                 false, false},
            // Lanes 0 and 2 walled, a ramp in the middle: the only way is up it and along the
            // roofs.
            Case{"WallWithARampInTheMiddle",
                 View{}.Car(0, 60.0f).Car(0, 78.0f).Ramp(1, 60.0f).Car(1, 78.0f).Car(2, 60.0f).Car(
                     2, 78.0f),
                 0, 35.0f, "R", 1, false, true},
            // A train on the left alongside and one ahead: only the right is open.
            Case{"TrainBesideAndAheadGoesTheOtherWay",
                 View{}.Car(0, 0.0f).Car(0, 18.0f).Car(0, 36.0f).Car(0, 54.0f).Car(1, 40.0f), 1,
                 40.0f, "R", 2, false, false}),
        ::testing::Values(0, 84)),
    [](const auto& info) {
        const int followFor = std::get<1>(info.param);
        return std::string(std::get<0>(info.param).name) +
               (followFor ? "_Following" + std::to_string(followFor) : "");
    });

TEST(Planner, AStrokeToTheSideForCoinsOnlyWhenTheyAreWorthIt) {
    View rich;
    for (float z = 40.0f; z < 100.0f; z += 6.0f) rich.Coin(2, z);
    const Played p = Play(rich.v, Runner(1, 30.0f), 110.0f);
    EXPECT_EQ(p.commands, "R") << "ten coins are worth a lane change";
    View poor;
    poor.Coin(2, 40.0f);
    EXPECT_EQ(Play(poor.v, Runner(1, 30.0f), 110.0f).commands, "") << "one is not";
}

TEST(Planner, WithNoWayOutItSaysSoAndPutsTheCrashOffAsLongAsItCan) {
    View wall;
    for (int lane = 0; lane < 3; ++lane) wall.Car(lane, 40.0f);
    const RunnerTuning tuning = Tuning();
    const RunnerModel model(tuning, wall.v);
    Planner planner;
    const Plan plan = planner.Choose(Runner(1, 30.0f), model, PlanOptions{});
    EXPECT_FALSE(plan.survives);
    EXPECT_GT(plan.framesAlive, 60);
    EXPECT_LT(plan.framesAlive, 90);
}

}  // namespace
}  // namespace dl::bot
