// The most prizes a way of playing could still gather, which the planner cuts its search with: it
// must never be less than what a way really gathers, or the bot passes prizes by; and what the
// runner cannot reach must not count, or the cut is worth nothing.
#include "bot/prize_bound.hpp"

#include <gtest/gtest.h>

#include <random>

#include "bot/planner.hpp"
#include "support/bot_layout.hpp"
namespace dl::bot {
namespace {

using test::At;
using test::kLanes;
using test::Runner;
using test::Tuning;

// Laid out as the game lays its items (see scenes/track_templates).
struct Layout {
    TrackView v;
    std::uint32_t ids = 1;
    Layout() { v.laneX = kLanes; }
    Layout& Car(int lane, float z, bool ramp = false) {
        auto& l = v.lanes[static_cast<std::size_t>(lane)];
        l.solids.push_back({At(lane, z, z + 18.0f, 0.0f, 7.5f), ramp, ramp ? 0.0f : 7.5f, ids++});
        if (!ramp)
            l.hazards.push_back(
                {At(lane, z - 0.5f, z + 0.5f, 0.0f, 7.0f), HazardKind::Train, ids++});
        return *this;
    }
    Layout& Coin(int lane, float z, float y = 0.0f) {
        v.lanes[static_cast<std::size_t>(lane)].prizes.push_back(
            {At(lane, z - 0.5f, z + 0.5f, y - 0.2f, y + 2.2f, 0.5f), 1.0f, ids++});
        return *this;
    }
    Layout& Sort() {
        SortByFront(v);
        return *this;
    }
};

float Most(const Layout& l, const RunnerState& s, float toZ = 400.0f) {
    PrizeBound bound;
    bound.Build(l.v, Tuning(), s, toZ);
    return bound.Ahead(s.lane, s.lane, s.z, s.y);
}

TEST(PrizeBound, IsNeverLessThanWhatTheBestWayGathers) {
    std::mt19937 random(7);
    const auto pick = [&random](int n) { return static_cast<int>(random() % n); };
    int checked = 0, rich = 0;
    for (int layout = 0; layout < 60; ++layout) {
        Layout l;
        // Trains of one to three cars, some up a ramp, with coins on their roofs; lines of coins
        // on the ground between them.
        for (float z = 30.0f; z < 200.0f; z += 20.0f + static_cast<float>(pick(30))) {
            const int lane = pick(3);
            const int cars = 1 + pick(3);
            const bool ramp = pick(2) == 0;
            for (int c = 0; c < cars; ++c) {
                l.Car(lane, z + 18.0f * static_cast<float>(c), ramp && c == 0);
                if (pick(2) == 0) l.Coin(lane, z + 18.0f * static_cast<float>(c) + 9.0f, 7.5f);
            }
            // Lines in two lanes, one after the other, so that a quick lane change pays.
            const int first = pick(3), second = (first + 1 + pick(2)) % 3;
            const float from = z - 14.0f + static_cast<float>(pick(6));
            for (int k = 0; k < 4; ++k) {
                l.Coin(first, from + 2.0f * static_cast<float>(k));
                l.Coin(second, from + 8.0f + 2.0f * static_cast<float>(k) + 0.5f * pick(3));
            }
        }
        l.Sort();
        const RunnerTuning tuning = Tuning();
        const RunnerModel model(tuning, l.v);
        for (const int lane : {0, 1, 2}) {
            for (const float speed : {30.0f, 55.0f}) {
                const RunnerState s = Runner(lane, speed);
                PlanOptions po;
                po.prizeBudget = 1 << 30;  // the best way, not the best found in a budget
                Planner planner;
                const Plan plan = planner.Choose(s, model, po);
                if (!plan.survives) continue;
                ++checked;
                rich += plan.value >= 6.0f;
                // The plan's worth is its prizes less its strokes, and one for the middle lane.
                EXPECT_LE(plan.value, Most(l, s) + 1.0f + 1e-3f)
                    << "layout " << layout << ", lane " << lane << ", speed " << speed;
            }
        }
    }
    EXPECT_GT(checked, 200) << "most layouts leave a way through";
    EXPECT_GT(rich, checked / 2) << "and gather coins on it";
}

TEST(PrizeBound, CountsOnlyWhatTheRunnerCanReach) {
    // Coins on a car's roof: out of reach from the ground beside it, unless a ramp leads up.
    Layout roof;
    roof.Car(0, 40.0f).Car(0, 58.0f).Coin(0, 50.0f, 7.5f).Coin(0, 66.0f, 7.5f).Sort();
    EXPECT_EQ(Most(roof, Runner(0, 30.0f)), 0.0f);
    EXPECT_EQ(Most(roof, Runner(1, 30.0f)), 0.0f);
    Layout ramp;
    ramp.Car(0, 40.0f, true).Car(0, 58.0f).Coin(0, 50.0f, 7.5f).Coin(0, 66.0f, 7.5f).Sort();
    EXPECT_EQ(Most(ramp, Runner(0, 30.0f)), 2.0f);
    // Already up there, it can go where it likes.
    RunnerState onRoof = Runner(0, 30.0f, 7.5f);
    onRoof.z = 45.0f;
    EXPECT_EQ(Most(roof, onRoof), 2.0f);

    // Coins in the outer lanes by turns, closer than a lane change: not all of them.
    Layout zigzag;
    for (int k = 0; k < 10; ++k) zigzag.Coin(k % 2 == 0 ? 0 : 2, 40.0f + 2.0f * k);
    zigzag.Sort();
    EXPECT_LT(Most(zigzag, Runner(1, 30.0f)), 10.0f);
    EXPECT_GE(Most(zigzag, Runner(1, 30.0f)), 5.0f);

    // Below a runner in a flight, nothing until the flight ends.
    Layout ground;
    for (int k = 0; k < 10; ++k) ground.Coin(1, 20.0f + 10.0f * k);
    ground.Sort();
    RunnerState flying = Runner(1, 30.0f, 30.0f);
    flying.flying = true;
    flying.flightLeft = 2.0f;  // 60 units of flight
    EXPECT_EQ(Most(ground, flying), 6.0f) << "the coins from 60 on, after it lands";
    EXPECT_EQ(Most(ground, Runner(1, 30.0f)), 10.0f);
}

}  // namespace
}  // namespace dl::bot
