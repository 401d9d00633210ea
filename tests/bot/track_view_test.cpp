// What the bot sees of the track through the physics casts.
#include "bot/track_view.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "bot_world.hpp"

namespace dl::bot {
namespace {

using test::BotWorld;

template <class T>
const T* At(const std::vector<T>& items, float z0) {
    for (const T& item : items) {
        if (std::abs(item.box.z0 - z0) < 0.01f) return &item;
    }
    return nullptr;
}

TEST(TrackView, SeesEachItemInItsLaneByCastsAlongTheLanes) {
    BotWorld w;
    w.Place(scenes::MakeTrainCarTemplate("RedTrain"), 1, 40.0f);
    w.Place(scenes::MakeTrainCarTemplate("RedTrain"), 1, 58.0f);
    w.Place(scenes::MakeSlantTrainTemplate(), 2, 30.0f);
    // A barricade with a coin right where it stands: the coin must not hide it.
    w.Place(scenes::MakeSmallBarigadeTemplate(), 0, 51.0f);
    w.Place(scenes::MakeCoinTemplate(), 0, 60.0f, -1.5f);
    w.Place(scenes::MakeLargeBarigadeTemplate(), 0, 81.0f);
    w.Place(scenes::MakePickupTemplate("Gem"), 2, 100.0f);
    w.Place(scenes::MakeSmallBarigadeTemplate(), 1, 200.0f);  // beyond what it looks at
    w.h.Step(2);  // the bodies are made at the next physics step

    TrackView v;
    LookAhead(w.h.engine(), {-5.0f, 0.0f, 5.0f}, 0.0f, 150.0f, v);
    const LaneView& left = v.lanes[0];
    const LaneView& middle = v.lanes[1];
    const LaneView& right = v.lanes[2];

    ASSERT_EQ(middle.solids.size(), 2u) << "two cars";
    EXPECT_FALSE(middle.solids[0].ramp);
    EXPECT_EQ(middle.solids[0].box.z1, 58.0f);
    EXPECT_EQ(middle.solids[0].box.y1, 7.5f);
    ASSERT_NE(At(middle.hazards, 39.5f), nullptr) << "the front of the train";
    EXPECT_EQ(At(middle.hazards, 39.5f)->kind, HazardKind::Train);
    EXPECT_TRUE(middle.prizes.empty());

    ASSERT_EQ(right.solids.size(), 1u);
    EXPECT_TRUE(right.solids[0].ramp);
    EXPECT_NEAR(right.solids[0].lowTop, 0.0f, 1e-3f) << "the ramp rises from the ground";
    EXPECT_NEAR(right.solids[0].TopAt(39.0f), 3.75f, 1e-3f);
    EXPECT_TRUE(right.hazards.empty()) << "a ramp has no front to crash into";
    ASSERT_EQ(right.prizes.size(), 1u);
    EXPECT_GT(right.prizes[0].value, 10.0f) << "a gem is worth a detour";

    ASSERT_EQ(left.hazards.size(), 2u);
    EXPECT_EQ(left.hazards[0].kind, HazardKind::SmallBarricade);
    EXPECT_NEAR(left.hazards[0].box.z0, 59.5f, 1e-3f);
    EXPECT_EQ(left.hazards[1].kind, HazardKind::LargeBarricade);
    EXPECT_NEAR(left.hazards[1].box.y0, 1.2f, 1e-3f);
    ASSERT_EQ(left.prizes.size(), 1u) << "the coin";
    EXPECT_EQ(left.prizes[0].value, 1.0f);
    EXPECT_GT(v.casts, 0);
}

TEST(TrackView, AnItemThatIsGoneOrDisabledIsNotSeen) {
    BotWorld w;
    GameObject& car = w.Place(scenes::MakeTrainCarTemplate("RedTrain"), 1, 40.0f);
    w.h.Step(2);
    car.SetActive(false);  // as the hoverboard's smash or a revive leaves it
    TrackView v;
    LookAhead(w.h.engine(), {-5.0f, 0.0f, 5.0f}, 0.0f, 150.0f, v);
    EXPECT_TRUE(v.lanes[1].hazards.empty());
    EXPECT_TRUE(v.lanes[1].solids.empty());
}

// The items of a view from `from` on, lane by lane, as text: what a plan sees.
std::string Items(const TrackView& v, float from) {
    std::ostringstream out;
    for (std::size_t l = 0; l < 3; ++l) {
        out << "lane " << l << ":";
        for (const Hazard& h : v.lanes[l].hazards)
            if (h.box.z1 >= from) out << " h" << static_cast<int>(h.kind) << "@" << h.box.z0;
        for (const Solid& s : v.lanes[l].solids)
            if (s.box.z1 >= from)
                out << " s" << s.ramp << "@" << s.box.z0 << "/" << std::round(s.lowTop * 100.0f);
        for (const Prize& p : v.lanes[l].prizes)
            if (p.box.z1 >= from) out << " p" << p.value << "@" << p.box.z0;
        out << "\n";
    }
    return out.str();
}

TEST(TrackView, ALookGoingOnFromTheLastSeesWhatAFreshLookSees) {
    BotWorld w;
    // Things on both sides of where the first look ends (100), and some across it: a train of
    // two cars, a ramp, a coin line.
    w.Place(scenes::MakeTrainCarTemplate("RedTrain"), 1, 88.0f);
    w.Place(scenes::MakeTrainCarTemplate("RedTrain"), 1, 106.0f);
    w.Place(scenes::MakeSlantTrainTemplate(), 2, 95.0f);
    w.Place(scenes::MakeTrainCarTemplate("RedTrain"), 2, 113.0f);
    for (float z = 20.0f; z < 160.0f; z += 7.0f) w.Place(scenes::MakeCoinTemplate(), 0, z, -1.5f);
    w.Place(scenes::MakeSmallBarigadeTemplate(), 0, 99.5f);
    w.Place(scenes::MakeLargeBarigadeTemplate(), 1, 150.0f);
    w.Place(scenes::MakePickupTemplate("Gem"), 2, 140.0f);
    w.h.Step(2);
    const std::array<float, 3> lanes{-5.0f, 0.0f, 5.0f};

    TrackView kept;
    LookAhead(w.h.engine(), lanes, 0.0f, 100.0f, kept);
    const int first = kept.casts;
    LookFurther(w.h.engine(), lanes, 30.0f, 180.0f, kept);
    TrackView fresh;
    LookAhead(w.h.engine(), lanes, 30.0f, 180.0f, fresh);
    EXPECT_EQ(Items(kept, 30.0f), Items(fresh, 30.0f));
    EXPECT_EQ(kept.from, 30.0f);
    EXPECT_EQ(kept.to, 180.0f);
    EXPECT_LT(kept.casts, fresh.casts) << "only the stretch past the last look is cast along";
    EXPECT_GT(first, 0);
    for (const LaneView& lane : kept.lanes)
        for (const Prize& p : lane.prizes) EXPECT_GE(p.box.z1, 30.0f) << "behind is let go";

    // Nothing further to see: no cast at all.
    LookFurther(w.h.engine(), lanes, 40.0f, 170.0f, kept);
    EXPECT_EQ(kept.casts, 0);
    // The lanes moved, or a look that does not reach: afresh.
    LookFurther(w.h.engine(), lanes, 200.0f, 260.0f, kept);
    EXPECT_EQ(kept.from, 200.0f);
    EXPECT_TRUE(kept.lanes[1].solids.empty());
}

TEST(TrackView, TellsAnObstacleItDoesNotHoldFromOneItDoes) {
    BotWorld w;
    w.Place(scenes::MakeTrainCarTemplate("RedTrain"), 1, 60.0f);
    w.h.Step(2);
    TrackView v;
    LookAhead(w.h.engine(), {-5.0f, 0.0f, 5.0f}, 0.0f, 150.0f, v);
    for (int lane = 0; lane < 3; ++lane)
        EXPECT_FALSE(SeesNew(w.h.engine(), v, lane, 0.0f, 150.0f)) << "lane " << lane;
    // Put down after the look: a barricade in front of the train, a coin (no obstacle) elsewhere.
    w.Place(scenes::MakeSmallBarigadeTemplate(), 1, 40.0f);
    w.Place(scenes::MakeCoinTemplate(), 0, 30.0f, -1.5f);
    w.h.Step(2);
    EXPECT_TRUE(SeesNew(w.h.engine(), v, 1, 0.0f, 150.0f));
    EXPECT_FALSE(SeesNew(w.h.engine(), v, 1, 0.0f, 35.0f)) << "short of it";
    EXPECT_FALSE(SeesNew(w.h.engine(), v, 0, 0.0f, 150.0f));
    EXPECT_FALSE(SeesNew(w.h.engine(), v, 2, 0.0f, 150.0f));
}

}  // namespace
}  // namespace dl::bot
