/*
 * Steps moving scenery through the harness and compares where it ends up with values worked out by
 * hand. A lamp swings along a line and may blink, while a fan spins and a cloud drifts. Because a
 * frame here lasts exactly one physics step, a count of frames is also a count of steps, so
 * turning points and totals can be stated as whole numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/visual.hpp"
#include "support/harness.hpp"
#include "track/rotation_script.hpp"
#include "track/simple_translation.hpp"
#include "track/translation_script.hpp"

namespace dl {
namespace {

using test::Harness;

// One frame of 0.02 s is exactly one physics step.
constexpr double kStep = 0.02;

// A lamp whose swing settings are fixed, with the random direction switched off, so a run repeats
// step for step. The tests measure its offset from the position given here.
struct Swing {
    Harness h;
    GameObject* object = nullptr;
    TranslationScript* swing = nullptr;
    MeshRenderer* look = nullptr;

    explicit Swing(bool blinking, int direction = -1, float angle = 0.0f) {
        h.engine().Build([&] {
            object = &h.engine().CreateObject("Signal Lamp");
            object->transform().SetLocalPosition({2.0f, 5.0f, 7.0f});
            look = &object->AddComponent<MeshRenderer>();
            swing = &object->AddComponent<TranslationScript>();
            swing->translate = true;
            swing->randomDirection = false;
            swing->startFromBeginning = blinking;
            swing->direction = direction;
            swing->angle = angle;
        });
    }
    void Steps(int n) { h.Step(n, kStep); }
};

// The offset changes by 0.01 a step and reverses once its size has passed 1. From 0 it gets to
// -1.01 at step 101; from there to +1.01 is 2.02, or 202 steps. The loop ends at step 101 + 202 *
// 12 = 2525, exactly on the 13th turn.
TEST(TranslationScript, TurnsAtStep101ThenEvery202AndBlinksOnEverySixthTurn) {
    Swing s(true);
    std::vector<int> turns;
    std::vector<bool> shownAfterTurn;
    for (int step = 1; step <= 101 + 202 * 12; ++step) {
        const int before = s.swing->counter;
        s.Steps(1);
        if (s.swing->counter != before) {
            turns.push_back(step);
            shownAfterTurn.push_back(s.look->enabled());
        }
        if (step == 100) {
            EXPECT_EQ(s.swing->counter, 0) << "single precision has not reached -1 yet";
            EXPECT_LT(s.swing->radius, -0.99f);
        }
        if (step == 101) {
            EXPECT_NEAR(s.swing->radius, -1.01f, 1e-5f);
        }
    }
    ASSERT_EQ(turns.size(), 13u);
    for (std::size_t i = 0; i < turns.size(); ++i)
        EXPECT_EQ(turns[i], 101 + 202 * static_cast<int>(i)) << "turn " << i + 1;
    // Hidden at the first turn; shown for one swing after the 6th and the 12th.
    for (std::size_t i = 0; i < shownAfterTurn.size(); ++i) {
        const int turn = static_cast<int>(i) + 1;
        EXPECT_EQ(shownAfterTurn[i], turn % 6 == 0) << "after turn " << turn;
        EXPECT_EQ(s.swing->shown(), s.look->enabled());
    }
}

TEST(TranslationScript, WithoutBlinkingStaysShownAndSwingsAlongItsAngleWithTheSignFlipped) {
    // 90 degrees becomes -pi/2: a negative offset moves the object up.
    Swing s(false, -1, 90.0f);
    s.Steps(10);
    const glm::vec3 p = s.object->transform().localPosition();
    // After 10 steps the offset is -0.1. Along -90 degrees that leaves x alone and gives y -0.1 *
    // -1 = +0.1.
    EXPECT_NEAR(p.x, 2.0f, 1e-4f);
    EXPECT_NEAR(p.y, 5.0f + 0.1f, 1e-4f);
    EXPECT_EQ(p.z, 7.0f);
    s.Steps(1000);
    // The 1010 steps so far contain the turns at 101, 303, 505, 707 and 909. The bound on y below
    // allows for the 0.01 overshoot at each turn plus rounding.
    EXPECT_GT(s.swing->counter, 3);
    EXPECT_TRUE(s.look->enabled());
    EXPECT_LE(std::abs(s.object->transform().localPosition().y - 5.0f), 1.0f + 0.011f);
}

TEST(TranslationScript, ARandomDirectionStartsEitherWayDependingOnTheSeed) {
    int flipped = 0;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        Harness h(seed);
        TranslationScript* swing = nullptr;
        h.engine().Build(
            [&] { swing = &h.engine().CreateObject("lamp").AddComponent<TranslationScript>(); });
        h.Step(1, kStep);
        ASSERT_TRUE(swing->direction == 1 || swing->direction == -1);
        flipped += swing->direction == 1;
    }
    // Both directions have to turn up among the 20 seeds, but the split between them is left open.
    EXPECT_GT(flipped, 0);
    EXPECT_LT(flipped, 20);
}

TEST(Movers, RotationTurnsAboutItsOwnZPerPhysicsStepAndDriftMovesPerSecond) {
    Harness h;
    GameObject* fan = nullptr;
    GameObject* cloud = nullptr;
    RotationScript* spin = nullptr;
    h.engine().Build([&] {
        fan = &h.engine().CreateObject("Fan");
        fan->transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});  // z now points along world x
        spin = &fan->AddComponent<RotationScript>();
        spin->rotate = true;
        spin->speed = 6.0f;
        cloud = &h.engine().CreateObject("Cloud");
        cloud->transform().SetPosition({1.0f, 40.0f, 0.0f});
        auto& drift = cloud->AddComponent<SimpleTranslation>();
        drift.direction = {1.0f, 0.0f, 0.5f};
        drift.speed = 2.0f;
    });
    h.Step(15, kStep);  // 15 physics steps, 0.3 s
    // Multiplying on the right applies the spin in the fan's own frame: 15 steps of 6 degrees make
    // 90.
    const glm::quat expected = glm::quat(glm::radians(glm::vec3(0.0f, 90.0f, 0.0f))) *
                               glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(fan->transform().localRotation(), expected)), 1.0f, 1e-5f);
    // The direction is used at its full length: 0.3 s * 2 * (1, 0, 0.5) = (0.6, 0, 0.3).
    // Normalised first, x would gain only about 0.54.
    EXPECT_NEAR(cloud->transform().position().x, 1.0f + 0.6f, 1e-4f);
    EXPECT_NEAR(cloud->transform().position().z, 0.3f, 1e-4f);

    spin->rotate = false;
    const glm::quat still = fan->transform().localRotation();
    h.Step(10, kStep);
    EXPECT_EQ(fan->transform().localRotation(), still);
}

}  // namespace
}  // namespace dl
