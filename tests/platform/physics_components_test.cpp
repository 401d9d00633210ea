/*
 * Runs a runner, a coin trigger and a ground box through a test harness to check that trigger
 * contacts reach components as OnTriggerEnter calls. Both objects carry a log that appends to one
 * shared vector, so its size and order show who was told and when. Moves go through the
 * controller, each followed by a harness step.
 */
#include "platform/physics_components.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "support/harness.hpp"

namespace dl {
namespace {

using test::Harness;

struct ContactLog : Component {
    // Borrowed from the fixture; must be set before the first contact, because the callback
    // dereferences it unchecked.
    std::vector<std::string>* seen = nullptr;
    void OnTriggerEnter(GameObject& other) override {
        seen->push_back(gameObject().name() + "<-" + other.tag());
    }
};

struct ContactScene : ::testing::Test {
    // Declared before the harness, so it is destroyed after it and the logs' pointers stay valid
    // throughout.
    std::vector<std::string> seen;
    Harness h;
    GameObject* runner = nullptr;
    CharacterController* body = nullptr;
    GameObject* coin = nullptr;

    void SetUp() override {
        auto& ground = h.engine().CreateObject("ground");
        // Half the box's height of 1 below zero, which puts its top at y = 0.
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<Collider>().size = {20, 1, 400};

        runner = &h.engine().CreateObject("runner");
        runner->SetTag("Player");
        body = &runner->AddComponent<CharacterController>();
        body->settings.centre = {0, 1, 0};
        runner->AddComponent<ContactLog>().seen = &seen;

        coin = &h.engine().CreateObject("coin");
        coin->SetTag("Coin");
        coin->transform().SetPosition({0, 1, 10});
        auto& trigger = coin->AddComponent<Collider>();
        trigger.isTrigger = true;
        coin->AddComponent<ContactLog>().seen = &seen;
        h.Step();
    }
    // Moves the runner forward at `speed` for `frames` frames, as its Update would.
    void Run(float speed, int frames) {
        for (int i = 0; i < frames; ++i) {
            body->Move({0, -1.0f / 60, speed / 60});
            h.Step();
        }
    }
};

TEST_F(ContactScene, EntryReachesBothObjectsOnceEvenAtFullSpeed) {
    Run(120.0f, 12);  // 2 units a frame through a 1-unit coin
    // Past the coin at z = 10, so the trigger did not block the runner.
    EXPECT_GT(runner->transform().position().z, 11.0f);
    EXPECT_EQ(seen, (std::vector<std::string>{"runner<-Coin", "coin<-Player"}));
    EXPECT_TRUE(body->isGrounded());
}

TEST_F(ContactScene, SlowPassThroughIsStillOneEntry) {
    Run(6.0f, 150);  // a tenth of a unit a frame: many steps of overlap
    // One entry per object; a repeated entry would add more.
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ContactScene, DeactivatedTriggerIsSkippedAndReactivatedOneFollowsItsObject) {
    coin->SetActive(false);
    // One unit a frame ends near z = 20, well beyond the inactive coin.
    Run(60.0f, 20);
    EXPECT_TRUE(seen.empty());
    // A pooled copy is moved, then activated; its body follows.
    coin->transform().SetPosition({0, 1, runner->transform().position().z + 10});
    coin->SetActive(true);
    Run(60.0f, 20);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ContactScene, TriggerMovedOntoAStandingRunnerCounts) {
    // The runner never calls Move here, so stepping alone must find the overlap.
    coin->transform().SetPosition({0, 1, 0});
    h.Step(2);
    EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
}  // namespace dl
