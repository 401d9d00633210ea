// The world only looks at enabled bodies near along z. These scenes are built to trip that up:
// bodies a whole turn of the buckets apart, bodies longer than a bucket run, bodies that move
// across buckets, are disabled, re-enabled and destroyed; the answers are checked against a plain
// test of every pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/physics/physics_world.hpp"
#include "platform/physics/z_buckets.hpp"

namespace dl::physics {
namespace {

constexpr float kTurn = detail::ZBuckets::kCell * detail::ZBuckets::kBuckets;

CharacterSettings Runner() {
    CharacterSettings s;
    s.radius = 0.5f;
    s.height = 2.0f;
    s.centre = {0.0f, 1.0f, 0.0f};
    return s;
}

using Pair = std::pair<std::uint32_t, std::uint32_t>;  // (visitor index, trigger index)

TEST(PhysicsBroadphase, StepFindsExactlyThePairsAPlainTestFinds) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> z(-2.0f * kTurn, 2.0f * kTurn);
    std::uniform_real_distribution<float> lane(-6.0f, 6.0f);
    std::uniform_int_distribution<int> pick(0, 99);

    PhysicsWorld world;
    std::vector<BodyHandle> triggers, visitors;
    for (int i = 0; i < 150; ++i) {
        // Some long ones, and many exactly one or two turns of the buckets from another body.
        const float length = i % 10 == 0 ? 400.0f : 1.0f + static_cast<float>(i % 7);
        const float at = i % 3 == 0 && !triggers.empty() ? world.Position(triggers.back()).z +
                                                               kTurn * static_cast<float>(1 + i % 2)
                                                         : z(rng);
        triggers.push_back(
            world.CreateBody(MakeTriggerDef({lane(rng), 1.0f, at}, {1.0f, 1.0f, length}, "T")));
    }
    for (int i = 0; i < 4; ++i)
        visitors.push_back(world.CreateBody(MakeCharacterDef({0.0f, 0.0f, z(rng)}, Runner())));

    std::set<Pair> inside;
    std::size_t entries = 0;
    for (int step = 0; step < 400; ++step) {
        // Shuffle the world a little: teleports near and far, toggles, a destroy and a remake.
        for (int k = 0; k < 6; ++k) {
            BodyHandle& t = triggers[static_cast<std::size_t>(pick(rng)) % triggers.size()];
            const int what = pick(rng);
            if (what < 50) {
                const glm::vec3 p = world.Position(t);
                world.SetPosition(t, {p.x, p.y, what < 25 ? p.z + 3.0f : z(rng)});
            } else if (what < 80) {
                world.SetEnabled(t, !world.IsEnabled(t));
            } else if (what < 85) {
                world.DestroyBody(t);
                t = world.CreateBody(MakeTriggerDef({lane(rng), 1.0f, z(rng)}, {1, 1, 2}, "T"));
            }
        }
        for (BodyHandle v : visitors) {
            const glm::vec3 p = world.Position(v);
            // Mostly along the track; now and then a jump to where a trigger is.
            if (pick(rng) < 10) {
                const glm::vec3 to = world.Position(triggers[static_cast<std::size_t>(pick(rng))]);
                world.SetPosition(v, {to.x, 0.0f, to.z});
            } else {
                world.SetPosition(v, {p.x, 0.0f, p.z + 2.5f});
            }
        }
        world.Step();

        // The plain test: every enabled visitor against every enabled trigger, in body order.
        std::set<Pair> now;
        std::vector<Pair> expected;
        for (BodyHandle v : visitors) {
            for (BodyHandle t : triggers) {
                if (!world.IsEnabled(t) || !Overlaps(world.Bounds(v), world.Bounds(t))) continue;
                const Pair key{v.index, t.index};
                now.insert(key);
                if (!inside.contains(key)) expected.push_back(key);
            }
        }
        std::sort(expected.begin(), expected.end());
        inside = now;
        std::vector<Pair> got;
        for (const TriggerEvent& e : world.TakeTriggerEvents())
            got.emplace_back(e.visitor.index, e.trigger.index);
        ASSERT_EQ(got, expected) << "step " << step;
        entries += got.size();
    }
    EXPECT_GT(entries, 100u) << "the scene should make plenty of entries";
}

// A long run in big moves: every coin on the way is entered once, in the order passed, even those
// that share buckets with coins far behind; a wall at the end stops the runner on a long ground.
TEST(PhysicsBroadphase, ALongRunMeetsEveryCoinOnItsWayAndTheWallAtTheEnd) {
    PhysicsWorld world;
    world.CreateBody(MakeBoxDef({0.0f, -1.0f, 5000.0f}, {10.0f, 1.0f, 6000.0f}));
    std::vector<BodyHandle> coins;
    for (int i = 0; i < 200; ++i) {
        coins.push_back(world.CreateBody(MakeTriggerDef(
            {0.0f, 1.0f, 20.0f + 20.0f * static_cast<float>(i)}, {0.5f, 0.5f, 0.5f}, "Coin")));
        // A disabled twin in the same place (a pooled copy) must never be entered.
        world.SetEnabled(
            world.CreateBody(MakeTriggerDef({0.0f, 1.0f, 20.0f + 20.0f * static_cast<float>(i)},
                                            {0.5f, 0.5f, 0.5f}, "Pooled")),
            false);
    }
    world.CreateBody(MakeBoxDef({0.0f, 2.0f, 4100.0f}, {10.0f, 2.0f, 1.0f}));
    const BodyHandle runner = world.CreateBody(MakeCharacterDef({0, 0, 0}, Runner()));

    std::vector<std::uint32_t> entered;
    for (int frame = 0; frame < 400; ++frame) {
        world.Move(runner, {0.0f, -0.1f, 13.0f});
        world.Step();
        for (const TriggerEvent& e : world.TakeTriggerEvents()) {
            EXPECT_EQ(e.triggerTag, "Coin");
            entered.push_back(e.trigger.index);
        }
    }
    std::vector<std::uint32_t> expected;
    for (BodyHandle c : coins) expected.push_back(c.index);
    EXPECT_EQ(entered, expected);
    EXPECT_NEAR(world.Position(runner).z, 4099.0f - 0.5f, 1e-2f);
    EXPECT_TRUE(world.IsGrounded(runner));

    // Casts see the wall far ahead, not the pooled coins.
    const auto hit = world.RayCast({0, 3, 0}, {0, 0, 1}, 5000.0f, kAllLayers, TriggerQuery::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4099.0f, 1e-2f);
}

}  // namespace
}  // namespace dl::physics
