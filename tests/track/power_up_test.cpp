/*
 * Drives the pickup generator by hand and checks the gate, isPowerOnScreen, that limits the track
 * to one pickup at a time. An accepted offer closes the gate; it opens again when a missed pickup
 * is removed or when other code clears the flag. Further offers are ignored while it is closed.
 */
#include <gtest/gtest.h>

#include "track/destroy_power_up.hpp"
#include "track/power_up_generator.hpp"
#include "track_world.hpp"

namespace dl {
namespace {

using test::TrackWorld;

// Pickups asked for by the test, on a track that lays no segments of its own.
struct PickupFixture : ::testing::Test {
    // With no segments to lay, the track makes no offers of its own, so each pickup event comes
    // from a test's call. A single kind lets Pickup() find it by name.
    TrackWorld w{[] {
        data::TrackData t = test::SmallTrack();
        t.minNoOfPlatform = 0;
        t.powerUps = {{"Gem", 1}};
        return t;
    }()};
    PowerUpGenerator& gen() { return *PowerUpGenerator::instance; }
    GameObject* Pickup() { return w.h.engine().Find("Gem"); }
    void SetUp() override {
        // The trace is opened before the first step so that no event is missed.
        w.TraceToFile();
        w.MoveCamera(0.0f);
        w.h.Step();
    }
};

TEST_F(PickupFixture, OneAtATimeAtTheSpawnPointInALane) {
    gen().GenerateRandomPower({0.0f, 2.0f, 50.0f});
    gen().GenerateRandomPower({0.0f, 2.0f, 150.0f});
    const auto placed = w.Events("pickup");
    ASSERT_EQ(placed.size(), 1u) << "the second offer finds the gate closed";
    EXPECT_TRUE(gen().isPowerOnScreen);
    ASSERT_NE(Pickup(), nullptr);
    const glm::vec3 p = Pickup()->transform().position();
    // The offer supplies y and z, while x is replaced by one of the three lane positions. Which
    // lane it is depends on the seed, so any of them passes.
    EXPECT_TRUE(p.x == -5.0f || p.x == 0.0f || p.x == 5.0f) << p.x;
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(p.z, 50.0f);
    EXPECT_EQ(placed[0]["template"], "Gem");
    EXPECT_EQ(placed[0]["x"].get<float>(), p.x);
}

TEST_F(PickupFixture, AMissedPickupGoesAndOpensTheGate) {
    gen().GenerateRandomPower({0.0f, 0.0f, 50.0f});
    w.h.RunFor(2.0);
    EXPECT_NE(Pickup(), nullptr) << "still ahead of the camera";
    w.MoveCamera(60.0f);  // whatever the state: pickups do not wait for Playing
    w.h.RunFor(1.0);
    EXPECT_EQ(Pickup(), nullptr);
    EXPECT_FALSE(gen().isPowerOnScreen);
    gen().GenerateRandomPower({0.0f, 0.0f, 250.0f});
    // The trace keeps the first placement, so two events mean the second offer was accepted.
    EXPECT_EQ(w.Events("pickup").size(), 2u);
}

TEST_F(PickupFixture, SpinsOnlyWhileTheGateIsClosed) {
    gen().GenerateRandomPower({0.0f, 0.0f, 50.0f});
    w.h.Step(2);  // its first frame
    const glm::quat start = Pickup()->transform().rotation();
    w.h.RunFor(0.5);
    const float turned =
        glm::degrees(glm::angle(glm::inverse(start) * Pickup()->transform().rotation()));
    // Half a second at 120 degrees per second is 60; the tolerance equals about 0.02 s of turning.
    EXPECT_NEAR(turned, 60.0f, 2.5f) << "120 degrees per second about its up axis";
    gen().isPowerOnScreen = false;  // a power-up from a boost button ended
    const glm::quat stopped = Pickup()->transform().rotation();
    w.h.RunFor(0.5);
    EXPECT_EQ(Pickup()->transform().rotation(), stopped);
}

TEST_F(PickupFixture, UnderTheBoosterNothingIsPlacedAndTheGateStaysClosed) {
    gen().isBoosterEnabled = [] { return true; };
    gen().GenerateRandomPower({0.0f, 0.0f, 50.0f});
    EXPECT_TRUE(gen().isPowerOnScreen);
    EXPECT_EQ(Pickup(), nullptr);
    gen().isBoosterEnabled = [] { return false; };
    // The booster is off now, so only the gate closed by the earlier offer can be holding this one
    // back.
    gen().GenerateRandomPower({0.0f, 0.0f, 150.0f});
    EXPECT_EQ(Pickup(), nullptr) << "closed until a power-up end or a gem opens it";
    gen().isPowerOnScreen = false;
    gen().GenerateRandomPower({0.0f, 0.0f, 250.0f});
    EXPECT_NE(Pickup(), nullptr);
}

}  // namespace
}  // namespace dl
