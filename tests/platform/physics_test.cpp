#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/physics/physics_world.hpp"

namespace dl::physics {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kGravity = 120.0f;
constexpr float kEps = 1e-3f;

// A runner-sized capsule with its origin at the feet.
CharacterSettings RunnerSettings() {
    CharacterSettings s;
    s.radius = 0.5f;
    s.height = 2.0f;
    s.centre = {0.0f, 1.0f, 0.0f};
    s.stepOffset = 0.3f;
    s.slopeLimitDegrees = 45.0f;
    s.contactOffset = 0.01f;
    return s;
}

// A world with a floor whose top is y = 0 and a runner standing on it at the origin.
class PhysicsCharacter : public ::testing::Test {
  protected:
    void SetUp() override {
        world.CreateBody(MakeBoxDef({0.0f, -1.0f, 0.0f}, {50.0f, 1.0f, 30000.0f}));
        runner = world.CreateBody(MakeCharacterDef({0.0f, 0.0f, 0.0f}, RunnerSettings()));
    }

    // One frame the way the game moves the runner: horizontal speed, vertical speed reset on the
    // ground, gravity, then one Move.
    CollisionFlags Frame(float vx, float vz) {
        if (world.IsGrounded(runner) && vy < 0.0f) vy = 0.0f;
        vy -= kGravity * kDt;
        return world.Move(runner, glm::vec3(vx, vy, vz) * kDt);
    }

    void DropToGround() {
        for (int frame = 0; frame < 120; ++frame) {
            if (Frame(0.0f, 0.0f).below) return;
        }
    }

    glm::vec3 Pos() const { return world.Position(runner); }

    PhysicsWorld world;
    BodyHandle runner;
    float vy = 0.0f;
};

TEST(PhysicsHandles, DestroyedBodyHandleStaysStaleWhenItsSlotIsReused) {
    PhysicsWorld world;
    EXPECT_FALSE(world.IsAlive(BodyHandle{}));
    EXPECT_FALSE(world.IsEnabled(BodyHandle{}));

    BodyDef def = MakeTriggerDef({1.0f, 2.0f, 3.0f}, {1.0f, 1.0f, 1.0f}, "Coin");
    def.userData = 7;
    const BodyHandle old = world.CreateBody(def);
    ASSERT_TRUE(world.IsAlive(old));
    world.DestroyBody(old);
    EXPECT_FALSE(world.IsAlive(old));

    const BodyHandle fresh = world.CreateBody(MakeCharacterDef({5.0f, 0.0f, 0.0f}, {}));
    ASSERT_EQ(fresh.index, old.index) << "the freed slot should be reused";
    EXPECT_NE(fresh, old);
    EXPECT_TRUE(world.IsAlive(fresh));
    EXPECT_FALSE(world.IsAlive(old));

    // The stale handle reaches nothing, least of all the body now in its slot.
    world.SetPosition(old, {9.0f, 9.0f, 9.0f});
    world.SetEnabled(old, false);
    world.DestroyBody(old);
    EXPECT_TRUE(world.IsAlive(fresh));
    EXPECT_TRUE(world.IsEnabled(fresh));
    EXPECT_EQ(world.Position(fresh), glm::vec3(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(world.Tag(old), "");
    EXPECT_EQ(world.UserData(old), 0u);
    EXPECT_FALSE(world.Move(old, {1.0f, 0.0f, 0.0f}).Any());
}

TEST_F(PhysicsCharacter, LandsOnABoxTopAndStaysGroundedFrameAfterFrame) {
    // A train roof at y = 3 below a runner dropped from y = 10.
    world.CreateBody(MakeBoxDef({0.0f, 1.5f, 0.0f}, {2.0f, 1.5f, 5.0f}));
    world.SetPosition(runner, {0.0f, 10.0f, 0.0f});
    int landedAt = -1;
    for (int frame = 0; frame < 90; ++frame) {
        const CollisionFlags flags = Frame(0.0f, 0.0f);
        if (landedAt < 0 && flags.below) landedAt = frame;
        if (landedAt >= 0) {
            ASSERT_TRUE(world.IsGrounded(runner)) << "grounded flickered at frame " << frame;
            ASSERT_NEAR(Pos().y, 3.0f, kEps) << "frame " << frame;
        }
    }
    ASSERT_GE(landedAt, 0);
    EXPECT_FALSE(world.LastCollisionFlags(runner).sides);

    // A jump leaves the ground at once.
    vy = 40.0f;
    EXPECT_FALSE(world.Move(runner, {0.0f, vy * kDt, 0.0f}).below);
    EXPECT_FALSE(world.IsGrounded(runner));
}

TEST_F(PhysicsCharacter, FeetWithinTheContactOffsetCountAsGroundedWithoutPressingDown) {
    struct Case {
        float gap;
        bool grounded;
    };
    for (const Case c : {Case{0.0f, true}, Case{0.005f, true}, Case{0.05f, false}}) {
        world.SetPosition(runner, {0.0f, c.gap, 0.0f});
        world.Move(runner, {0.0f, 0.0f, 0.0f});
        EXPECT_EQ(world.IsGrounded(runner), c.grounded) << "gap " << c.gap;
        EXPECT_NEAR(Pos().y, c.gap, 1e-6f) << "a move of zero must not move the body";
    }
    // Moving up is leaving the ground, however close it still is.
    world.SetPosition(runner, {0.0f, 0.0f, 0.0f});
    world.Move(runner, {0.0f, 0.001f, 0.0f});
    EXPECT_FALSE(world.IsGrounded(runner));
}

TEST_F(PhysicsCharacter, HeadHitsTheUndersideOfABoxAbove) {
    world.CreateBody(MakeBoxDef({0.0f, 3.5f, 0.0f}, {2.0f, 0.5f, 2.0f}));  // underside at y = 3
    const CollisionFlags flags = world.Move(runner, {0.0f, 2.5f, 0.0f});
    EXPECT_TRUE(flags.above);
    EXPECT_NEAR(Pos().y, 1.0f, kEps);  // top of a 2-high body at the underside
}

TEST_F(PhysicsCharacter, DiagonalMoveIntoAWallKeepsTheMotionAlongIt) {
    struct Case {
        const char* name;
        glm::vec3 wallCentre;
        glm::vec3 wallHalf;
        glm::vec3 move;
        glm::vec3 expected;
    };
    // clang-format off
    const Case cases[] = {
        {"wall to +x", {2, 1, 0}, {0.5f, 1, 10}, {3, 0, 2}, {1, 0, 2}},
        {"wall to -x", {-2, 1, 0}, {0.5f, 1, 10}, {-3, 0, -2}, {-1, 0, -2}},
        {"wall to +z", {0, 1, 3}, {10, 1, 0.5f}, {1, 0, 4}, {1, 0, 2}},
        {"wall to -z", {0, 1, -3}, {10, 1, 0.5f}, {-1, 0, -4}, {-1, 0, -2}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const BodyHandle wall = world.CreateBody(MakeBoxDef(c.wallCentre, c.wallHalf));
        world.SetPosition(runner, {0.0f, 0.0f, 0.0f});
        const CollisionFlags flags = world.Move(runner, c.move);
        EXPECT_TRUE(flags.sides) << c.name;
        EXPECT_NEAR(Pos().x, c.expected.x, kEps) << c.name;
        EXPECT_NEAR(Pos().y, c.expected.y, kEps) << c.name;
        EXPECT_NEAR(Pos().z, c.expected.z, kEps) << c.name;
        EXPECT_NEAR(world.LastMove(runner).z, c.expected.z, kEps) << c.name;
        world.DestroyBody(wall);
    }
}

TEST_F(PhysicsCharacter, WalksUpARampOntoTheTrainRoofWhenTheSlopeIsWithinTheLimit) {
    // A slanted car rising 5 over 20 (about 14 degrees) from z = 10, then a roof at y = 5.
    world.CreateBody(MakeRampDef({0.0f, 2.5f, 20.0f}, {1.5f, 2.5f, 10.0f}, 0.0f));
    world.CreateBody(MakeBoxDef({0.0f, 2.5f, 45.0f}, {1.5f, 2.5f, 15.0f}));
    const auto surfaceUnderFront = [](float z) {
        return std::clamp((z + 0.5f - 10.0f) * 0.25f, 0.0f, 5.0f);
    };
    struct Case {
        const char* name;
        float slopeLimit;
        float stepOffset;
        float speed;
        glm::vec3 start;
        bool reachesRoof;
        float stopZ;  // where a runner that cannot climb stays
    };
    // Starting at z = 0.1 puts the roof's edge in the middle of a sub-step.
    // clang-format off
    const Case cases[] = {
        {"walkable", 45, 0.3f, 20, {0, 0, 0.1f}, true, 0},
        {"walkable at top speed, no step offset", 45, 0, 60, {0, 0, 0.1f}, true, 0},
        {"too steep", 10, 0.3f, 20, {0, 0, 0.1f}, false, 9.5f},
        {"too steep, dropped onto its slope", 10, 0.3f, 20, {0, 4, 20}, false, 20},
    };
    // clang-format on
    for (const Case& c : cases) {
        CharacterSettings s = RunnerSettings();
        s.slopeLimitDegrees = c.slopeLimit;
        s.stepOffset = c.stepOffset;
        world.SetCharacterSettings(runner, s);
        world.SetPosition(runner, c.start);
        vy = 0.0f;
        DropToGround();
        bool wasBlocked = false;
        for (int frame = 0; frame < 240 && Pos().z < 40.0f; ++frame) {
            const CollisionFlags flags = Frame(0.0f, c.speed);
            wasBlocked |= flags.sides;
            ASSERT_TRUE(flags.below) << c.name << ": left the ground at z " << Pos().z;
            // On the slope the feet follow the top under the body's front edge.
            ASSERT_NEAR(Pos().y, surfaceUnderFront(Pos().z), kEps) << c.name << " at z " << Pos().z;
        }
        if (c.reachesRoof) {
            EXPECT_FALSE(wasBlocked) << c.name;
            EXPECT_GE(Pos().z, 40.0f) << c.name;
            EXPECT_NEAR(Pos().y, 5.0f, kEps) << c.name;
        } else {
            EXPECT_TRUE(wasBlocked) << c.name;
            EXPECT_NEAR(Pos().z, c.stopZ, kEps) << c.name;
        }
    }
}

TEST_F(PhysicsCharacter, SolidsThatAreDisabledOrOffTheMaskDoNotBlock) {
    struct Case {
        const char* name;
        bool enabled;
        std::uint32_t layers;
    };
    for (const Case c :
         {Case{"disabled", false, 1u}, Case{"on a layer the runner skips", true, 2u}}) {
        BodyDef def = MakeBoxDef({0.0f, 1.0f, 3.0f}, {2.0f, 1.0f, 0.5f});
        def.enabled = c.enabled;
        def.layers = c.layers;
        const BodyHandle wall = world.CreateBody(def);
        world.SetLayers(runner, 1u, ~2u);
        world.SetPosition(runner, {0.0f, 0.0f, 0.0f});
        const CollisionFlags flags = world.Move(runner, {0.0f, 0.0f, 6.0f});
        EXPECT_FALSE(flags.sides) << c.name;
        EXPECT_NEAR(Pos().z, 6.0f, kEps) << c.name;
        world.DestroyBody(wall);
    }
}

TEST_F(PhysicsCharacter, ClimbsLedgesUpToTheStepOffsetWhenThereIsRoom) {
    struct Case {
        const char* name;
        float ledge;
        float stepOffset;
        std::optional<float> ceiling;  // underside of a box over the ledge
        bool climbs;
    };
    // clang-format off
    const Case cases[] = {
        {"low ledge", 0.2f, 0.3f, std::nullopt, true},
        {"ledge at the step offset", 0.3f, 0.3f, std::nullopt, true},
        {"tall ledge", 0.5f, 0.3f, std::nullopt, false},
        {"no step offset", 0.2f, 0.0f, std::nullopt, false},
        {"no headroom on the ledge", 0.2f, 0.3f, 2.1f, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::vector<BodyHandle> made;
        made.push_back(world.CreateBody(
            MakeBoxDef({0.0f, c.ledge * 0.5f, 5.0f}, {3.0f, c.ledge * 0.5f, 2.0f})));
        if (c.ceiling) {
            made.push_back(
                world.CreateBody(MakeBoxDef({0.0f, *c.ceiling + 0.5f, 5.0f}, {3.0f, 0.5f, 2.0f})));
        }
        CharacterSettings s = RunnerSettings();
        s.stepOffset = c.stepOffset;
        world.SetCharacterSettings(runner, s);
        world.SetPosition(runner, {0.0f, 0.0f, 0.0f});
        vy = 0.0f;
        for (int frame = 0; frame < 30; ++frame) Frame(0.0f, 12.0f);  // 6 units forward
        if (c.climbs) {
            EXPECT_NEAR(Pos().y, c.ledge, kEps) << c.name;
            EXPECT_NEAR(Pos().z, 6.0f, kEps) << c.name;
            EXPECT_TRUE(world.IsGrounded(runner)) << c.name;
        } else {
            EXPECT_NEAR(Pos().y, 0.0f, kEps) << c.name;
            EXPECT_NEAR(Pos().z, 2.5f, kEps) << c.name;  // front edge at the ledge's face
            EXPECT_TRUE(world.LastCollisionFlags(runner).sides) << c.name;
        }
        for (BodyHandle h : made) world.DestroyBody(h);
    }
}

TEST_F(PhysicsCharacter, JumpArcThatReachesARoofEdgeWithinTheStepOffsetLandsOnTheRoof) {
    // At top speed (60 units/s) the runner's front crosses the roof's face at z = 29.6 in the
    // middle of a frame, with its feet about 0.2 below the roof top. Taking the whole frame's
    // drop before its forward motion would put the feet 0.5 below and stop the runner.
    world.CreateBody(MakeBoxDef({0.0f, 2.5f, 49.6f}, {1.5f, 2.5f, 20.0f}));
    vy = 40.0f;  // the jump
    bool wasBlocked = false;
    for (int frame = 0; frame < 40; ++frame) wasBlocked |= Frame(0.0f, 60.0f).sides;
    EXPECT_FALSE(wasBlocked);
    EXPECT_NEAR(Pos().y, 5.0f, kEps);
    EXPECT_TRUE(world.IsGrounded(runner));
}

TEST_F(PhysicsCharacter, FastMovesStopAtThinWallsInsteadOfPassingThrough) {
    struct Case {
        const char* name;
        glm::vec3 start;
        glm::vec3 perFrame;
        int frames;
        glm::vec3 wallCentre;
        glm::vec3 wallHalf;
        int axis;
        float expected;
    };
    // clang-format off
    const Case cases[] = {
        {"runner at 120 units/s into a 1-thick box", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f}, 10,
         {0.0f, 1.0f, 9.0f}, {2.0f, 1.0f, 0.5f}, 2, 8.0f},
        {"one 50-unit move into a 0.1-thick wall", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 50.0f}, 1,
         {0.0f, 1.0f, 20.0f}, {2.0f, 1.0f, 0.05f}, 2, 19.45f},
        {"a 30-unit fall onto a 0.2-thick slab", {0.0f, 40.0f, 0.0f}, {0.0f, -30.0f, 0.0f}, 1,
         {0.0f, 20.0f, 0.0f}, {2.0f, 0.1f, 2.0f}, 1, 20.1f},
        {"pressing a wall far down the track", {0.0f, 0.0f, 19990.0f}, {0.0f, 0.0f, 2.0f}, 30,
         {0.0f, 1.0f, 20000.5f}, {2.0f, 1.0f, 0.25f}, 2, 19999.75f},
        // More sub-steps than an int holds: the count is capped before it is converted.
        {"a move of 1e30 units into a wall", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1e30f}, 1,
         {0.0f, 1.0f, 20.0f}, {2.0f, 1.0f, 0.5f}, 2, 19.0f},
    };
    // clang-format on
    for (const Case& c : cases) {
        const BodyHandle wall = world.CreateBody(MakeBoxDef(c.wallCentre, c.wallHalf));
        world.SetPosition(runner, c.start);
        for (int frame = 0; frame < c.frames; ++frame) world.Move(runner, c.perFrame);
        EXPECT_NEAR(Pos()[c.axis], c.expected, 0.01f) << c.name;
        world.DestroyBody(wall);
    }
}

// A move nothing stops ends where start + displacement rounds to, whatever the number of sub-steps:
// summing equal parts would round the same way every frame and make a long run drift.
TEST_F(PhysicsCharacter, AFreeMoveEndsOneRoundingFromStartPlusDisplacement) {
    for (const float start : {65.3f, 300.0f, 1000.5f, 19999.1f}) {
        for (const float d : {1.0000321f, 0.7f, 3.3f, 15.9f}) {
            world.SetPosition(runner, {0.0f, 0.0f, start});
            world.Move(runner, {0.0f, 0.0f, d});
            EXPECT_EQ(Pos().z, start + d) << start << " + " << d;
            world.Move(runner, {-d, 0.0f, 0.0f});
            EXPECT_EQ(Pos().x, -d) << d << " sideways";
            world.SetPosition(runner, {0.0f, 0.0f, 0.0f});
        }
    }
}

TEST_F(PhysicsCharacter, TeleportIntoABoxIsUndoneTheShortWayOnTheNextMove) {
    // The lane slide sets x directly and may push the body 0.2 into a train's side.
    world.CreateBody(MakeBoxDef({2.0f, 2.0f, 0.0f}, {0.5f, 2.0f, 10.0f}));
    world.SetPosition(runner, {1.2f, 0.0f, 0.0f});
    const CollisionFlags flags = world.Move(runner, {0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(flags.sides);
    EXPECT_NEAR(Pos().x, 1.0f, kEps);
    EXPECT_NEAR(Pos().y, 0.0f, kEps);
    EXPECT_NEAR(Pos().z, 1.0f, kEps);
}

// A runner (no floor: triggers do not need one) and a coin ahead of it.
class PhysicsTriggers : public ::testing::Test {
  protected:
    void SetUp() override {
        BodyDef runnerDef = MakeCharacterDef({0.0f, 0.0f, 0.0f}, RunnerSettings());
        runnerDef.tag = "Player";
        runnerDef.userData = 1;
        runner = world.CreateBody(runnerDef);
        BodyDef coinDef = MakeTriggerDef({0.0f, 1.0f, 5.0f}, {0.5f, 0.5f, 0.5f}, "Coin");
        coinDef.userData = 42;
        coin = world.CreateBody(coinDef);
    }

    // Runs frames of Move then Step, returning every entry handed out.
    std::vector<TriggerEvent> Run(glm::vec3 perFrame, int frames) {
        std::vector<TriggerEvent> all;
        for (int i = 0; i < frames; ++i) {
            world.Move(runner, perFrame);
            world.Step();
            for (const TriggerEvent& e : world.TakeTriggerEvents()) all.push_back(e);
        }
        return all;
    }

    std::vector<TriggerEvent> StepAndTake() {
        world.Step();
        return world.TakeTriggerEvents();
    }

    PhysicsWorld world;
    BodyHandle runner;
    BodyHandle coin;
};

TEST_F(PhysicsTriggers, EntryIsReportedOncePerStayAndAgainAfterLeaving) {
    // 0.25 a frame: the runner overlaps the coin for several steps.
    const std::vector<TriggerEvent> first = Run({0.0f, 0.0f, 0.25f}, 40);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].trigger, coin);
    EXPECT_EQ(first[0].visitor, runner);
    EXPECT_EQ(first[0].triggerTag, "Coin");
    EXPECT_EQ(first[0].visitorTag, "Player");
    EXPECT_EQ(first[0].triggerUserData, 42u);
    EXPECT_EQ(first[0].visitorUserData, 1u);

    world.SetPosition(runner, {0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(StepAndTake().empty());
    EXPECT_EQ(Run({0.0f, 0.0f, 0.25f}, 40).size(), 1u);
}

TEST_F(PhysicsTriggers, MoveThatCrossesATriggerBetweenStepsStillEntersItOnce) {
    world.Move(runner, {0.0f, 0.0f, 20.0f});  // from z = 0 to 20 in one move, over the coin
    const std::vector<TriggerEvent> events = world.TakeTriggerEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].trigger, coin);
    EXPECT_TRUE(StepAndTake().empty());
    EXPECT_TRUE(StepAndTake().empty());
}

TEST_F(PhysicsTriggers, StepFindsTriggersMovedOntoAStandingBody) {
    world.SetPosition(coin, {0.0f, 1.0f, 0.0f});
    const std::vector<TriggerEvent> events = StepAndTake();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].visitor, runner);

    // A catch zone is a trigger that detects triggers: sweeping it over a gem is an entry with the
    // zone as the visitor. Two zones that detect each other are one pair, not two.
    BodyDef zoneDef = MakeTriggerDef({10.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, "CoinCollector");
    zoneDef.detectsTriggers = true;
    const BodyHandle zone = world.CreateBody(zoneDef);
    const BodyHandle gem =
        world.CreateBody(MakeTriggerDef({10.0f, 1.0f, 20.0f}, {0.5f, 0.5f, 0.5f}, "Gem"));
    world.SetPosition(zone, {10.0f, 1.0f, 20.0f});
    const std::vector<TriggerEvent> zoneEvents = StepAndTake();
    ASSERT_EQ(zoneEvents.size(), 1u);
    EXPECT_EQ(zoneEvents[0].trigger, gem);
    EXPECT_EQ(zoneEvents[0].visitor, zone);

    zoneDef.position = {10.0f, 1.0f, 21.0f};
    const BodyHandle otherZone = world.CreateBody(zoneDef);
    const std::vector<TriggerEvent> zonePair = StepAndTake();
    ASSERT_EQ(zonePair.size(), 2u);  // the new zone meets the gem and the first zone
    EXPECT_EQ(zonePair[0].trigger, zone);
    EXPECT_EQ(zonePair[0].visitor, otherZone);
    EXPECT_EQ(zonePair[1].trigger, gem);
    EXPECT_EQ(zonePair[1].visitor, otherZone);
}

TEST_F(PhysicsTriggers, DisabledBodiesDoNotEnterAndReenablingIsANewEntry) {
    world.SetPosition(coin, {0.0f, 1.0f, 0.0f});
    world.SetEnabled(coin, false);
    EXPECT_TRUE(StepAndTake().empty());
    EXPECT_TRUE(Run({0.0f, 0.0f, 0.1f}, 3).empty());

    world.SetEnabled(coin, true);
    EXPECT_EQ(StepAndTake().size(), 1u);
    EXPECT_TRUE(StepAndTake().empty());

    // Back to the pool and out again while overlapping: a fresh entry, as a reused coin should be.
    world.SetEnabled(coin, false);
    EXPECT_TRUE(StepAndTake().empty());
    world.SetEnabled(coin, true);
    EXPECT_EQ(StepAndTake().size(), 1u);

    // A disabled runner sets nothing off either.
    world.SetEnabled(runner, false);
    world.SetPosition(runner, {0.0f, 0.0f, -10.0f});
    world.Move(runner, {0.0f, 0.0f, 20.0f});
    EXPECT_TRUE(StepAndTake().empty());
}

TEST_F(PhysicsTriggers, EntriesComeInCreationOrderFilteredByLayerAndOutliveTheirBodies) {
    BodyDef sideDef = MakeTriggerDef({0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, "Side Collider");
    const BodyHandle side = world.CreateBody(sideDef);
    BodyDef hiddenDef = MakeTriggerDef({0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, "Hidden");
    hiddenDef.layers = 1u << 4;
    world.SetLayers(runner, 1u, ~(1u << 4));
    world.CreateBody(hiddenDef);
    BodyDef trainDef = MakeTriggerDef({0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, "Train");
    const BodyHandle train = world.CreateBody(trainDef);
    world.SetPosition(coin, {0.0f, 1.0f, 0.0f});

    world.Step();
    world.DestroyBody(
        side);  // e.g. the obstacle group is cleared before the entries are handed out
    std::vector<TriggerEvent> events;
    world.TakeTriggerEvents(events);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].trigger, coin);
    EXPECT_EQ(events[1].trigger, side);
    EXPECT_EQ(events[2].trigger, train);
    EXPECT_FALSE(world.IsAlive(events[1].trigger));
    EXPECT_EQ(events[1].triggerTag, "Side Collider");
    EXPECT_TRUE(StepAndTake().empty());
}

// Boxes straight down +z from the origin, as a lane's look-ahead sees them.
class PhysicsCasts : public ::testing::Test {
  protected:
    void SetUp() override {
        BodyDef near = MakeBoxDef({0.0f, 1.0f, 10.0f}, {1.5f, 1.0f, 0.5f});  // face at z = 9.5
        nearBox = world.CreateBody(near);
        BodyDef far = MakeBoxDef({0.0f, 1.0f, 20.0f}, {1.5f, 1.0f, 0.5f});  // face at z = 19.5
        far.layers = 2u;
        farBox = world.CreateBody(far);
        trigger = world.CreateBody(
            MakeTriggerDef({0.0f, 1.0f, 5.0f}, {1.5f, 1.0f, 0.5f}, "Train"));  // face at 4.5
        ramp = world.CreateBody(MakeRampDef({0.0f, 2.5f, 40.0f}, {1.5f, 2.5f, 10.0f}, 0.0f));
    }

    enum class Target { None, NearBox, FarBox, Trigger, Ramp };
    BodyHandle HandleOf(Target t) const {
        switch (t) {
            case Target::NearBox:
                return nearBox;
            case Target::FarBox:
                return farBox;
            case Target::Trigger:
                return trigger;
            case Target::Ramp:
                return ramp;
            case Target::None:
                break;
        }
        return {};
    }

    PhysicsWorld world;
    BodyHandle nearBox, farBox, trigger, ramp;
};

TEST_F(PhysicsCasts, NearestHitOnTheMaskWithinRange) {
    const glm::vec3 forward{0.0f, 0.0f, 1.0f};
    const glm::vec3 back{0.0f, 0.0f, -1.0f};
    struct Case {
        const char* name;
        glm::vec3 origin;
        float radius;  // 0: a ray
        glm::vec3 direction;
        float maxDistance;
        std::uint32_t mask;
        TriggerQuery triggers;
        Target expected;
        float distance;
        glm::vec3 normal;
    };
    const glm::vec3 rampNormal = glm::normalize(glm::vec3(0.0f, 1.0f, -0.25f));
    // clang-format off
    const Case cases[] = {
        {"ray, nearest box", {0, 1, 0}, 0.0f, forward, 100.0f, kAllLayers, TriggerQuery::Ignore,
         Target::NearBox, 9.5f, back},
        {"ray, direction need not be unit", {0, 1, 0}, 0.0f, forward * 3.0f, 100.0f, kAllLayers,
         TriggerQuery::Ignore, Target::NearBox, 9.5f, back},
        {"ray, trigger included", {0, 1, 0}, 0.0f, forward, 100.0f, kAllLayers,
         TriggerQuery::Include, Target::Trigger, 4.5f, back},
        {"ray, layer 2 only", {0, 1, 0}, 0.0f, forward, 100.0f, 2u, TriggerQuery::Include,
         Target::FarBox, 19.5f, back},
        {"ray, layer 3 only", {0, 1, 0}, 0.0f, forward, 100.0f, 4u, TriggerQuery::Include,
         Target::None, 0.0f, {}},
        {"ray, out of range", {0, 1, 0}, 0.0f, forward, 9.0f, kAllLayers, TriggerQuery::Ignore,
         Target::None, 0.0f, {}},
        {"ray, from inside a box", {0, 1, 10}, 0.0f, forward, 100.0f, kAllLayers,
         TriggerQuery::Ignore, Target::FarBox, 9.5f, back},
        {"ray, down onto the ramp's slope", {0, 20, 40}, 0.0f, {0, -1, 0}, 100.0f, kAllLayers,
         TriggerQuery::Ignore, Target::Ramp, 17.5f, rampNormal},
        {"ray, zero direction", {0, 1, 0}, 0.0f, {0, 0, 0}, 100.0f, kAllLayers,
         TriggerQuery::Include, Target::None, 0.0f, {}},
        {"sphere, face on", {0, 1, 0}, 1.0f, forward, 100.0f, kAllLayers, TriggerQuery::Ignore,
         Target::NearBox, 8.5f, back},
        {"sphere, off centre but facing the box", {1.4f, 1, 0}, 1.0f, forward, 100.0f, kAllLayers,
         TriggerQuery::Ignore, Target::NearBox, 8.5f, back},
        {"sphere, passing beside", {2.6f, 1, 0}, 1.0f, forward, 100.0f, kAllLayers,
         TriggerQuery::Ignore, Target::None, 0.0f, {}},
        {"ray, backwards onto a back face", {0, 1, 30}, 0.0f, back, 100.0f, kAllLayers,
         TriggerQuery::Ignore, Target::FarBox, 9.5f, forward},
        {"ray, reaching the face exactly", {0, 1, 0}, 0.0f, forward, 9.5f, kAllLayers,
         TriggerQuery::Ignore, Target::NearBox, 9.5f, back},
        // Across the track, two units short of the box in z: only the radius reaches it.
        {"sphere, sideways within its radius", {-6, 1, 7.6f}, 2.0f, {1, 0, 0}, 100.0f,
         kAllLayers, TriggerQuery::Ignore, Target::NearBox, 2.5f, {-1, 0, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const std::optional<Hit> hit =
            c.radius > 0.0f
                ? world.SphereCast(c.origin, c.radius, c.direction, c.maxDistance, c.mask,
                                   c.triggers)
                : world.RayCast(c.origin, c.direction, c.maxDistance, c.mask, c.triggers);
        if (c.expected == Target::None) {
            EXPECT_FALSE(hit.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(hit.has_value()) << c.name;
        EXPECT_EQ(hit->body, HandleOf(c.expected)) << c.name;
        EXPECT_NEAR(hit->distance, c.distance, kEps) << c.name;
        EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.0f, kEps) << c.name;
        // The point is on the surface: the sphere's centre at the hit, less its radius.
        const glm::vec3 centre = c.origin + glm::normalize(c.direction) * c.distance;
        EXPECT_NEAR(glm::length(hit->point - (centre - c.normal * c.radius)), 0.0f, kEps) << c.name;
    }
}

TEST_F(PhysicsCasts, DisabledAndDestroyedBodiesAreNotHit) {
    world.SetEnabled(nearBox, false);
    std::optional<Hit> hit =
        world.RayCast({0, 1, 0}, {0, 0, 1}, 100.0f, kAllLayers, TriggerQuery::Ignore);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, farBox);
    world.DestroyBody(farBox);
    // Next in line is the ramp, whose slope reaches the ray's height 4 units past its low end.
    hit = world.RayCast({0, 1, 0}, {0, 0, 1}, 100.0f, kAllLayers, TriggerQuery::Ignore);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, ramp);
    EXPECT_NEAR(hit->distance, 34.0f, kEps);
}

}  // namespace
}  // namespace dl::physics
