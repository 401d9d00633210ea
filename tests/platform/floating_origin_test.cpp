#include "platform/floating_origin.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine.hpp"
#include "platform/physics_components.hpp"
#include "support/harness.hpp"

namespace dl {
namespace {

using test::Harness;

// A long floor, a box on it with a child, a pooled (inactive) box, and a character standing at
// z = 1100 that keeps the world's origin near it.
struct ShiftScene : ::testing::Test {
    Harness h;
    GameObject* floor = nullptr;
    GameObject* crate = nullptr;
    GameObject* pooled = nullptr;
    GameObject* runner = nullptr;
    CharacterController* body = nullptr;
    std::vector<glm::vec3> shifts;
    ScopedConnection heard;

    void SetUp() override {
        Engine& e = h.engine();
        floor = &e.CreateObject("floor");
        floor->transform().SetPosition({0, -0.5f, 1000});
        floor->AddComponent<Collider>().size = {20, 1, 2400};
        crate = &e.CreateObject("crate");
        crate->transform().SetPosition({3, 0.5f, 1150});
        crate->AddComponent<Collider>();
        e.CreateObject("label", crate).transform().SetLocalPosition({0, 1, 0});
        pooled = &e.CreateObject("pooled");
        pooled->transform().SetPosition({-3, 0.5f, 1200});
        pooled->AddComponent<Collider>();
        runner = &e.CreateObject("runner");
        runner->transform().SetPosition({0, 0, 1100});
        body = &runner->AddComponent<CharacterController>();
        body->settings.centre = {0, 1, 0};
        heard = e.worldShifted().Connect([this](glm::vec3 d) { shifts.push_back(d); });
        h.Step(2);  // a physics step makes the bodies
        pooled->SetActive(false);
    }
    [[nodiscard]] glm::vec3 BodyAt(const Collider& c) {
        return h.engine().physics().Position(c.body());
    }
};

TEST_F(ShiftScene, TheWholeWorldMovesBackByWholeStepsInOneFrame) {
    auto& origin = runner->AddComponent<FloatingOrigin>();
    origin.step = 180.0f;
    h.Step();
    // 1100 is past the threshold: six steps back, so the runner is within one step of 0.
    ASSERT_EQ(shifts.size(), 1u);
    EXPECT_EQ(shifts[0], glm::vec3(0, 0, -1080));
    EXPECT_EQ(h.engine().worldOrigin(), glm::dvec3(0, 0, 1080));
    EXPECT_EQ(runner->transform().position(), glm::vec3(0, 0, 20));
    EXPECT_EQ(crate->transform().position(), glm::vec3(3, 0.5f, 70));
    EXPECT_EQ(crate->FindChild("label")->transform().position(), glm::vec3(3, 1.5f, 70));
    // The bodies are where their objects are before any physics step.
    EXPECT_EQ(BodyAt(*crate->GetComponent<Collider>()), glm::vec3(3, 0.5f, 70));
    EXPECT_EQ(BodyAt(*floor->GetComponent<Collider>()), glm::vec3(0, -0.5f, -80));
    EXPECT_EQ(h.engine().physics().Position(body->body()), glm::vec3(0, 0, 20));
    // A pooled object comes back where the world now has it.
    pooled->SetActive(true);
    EXPECT_EQ(BodyAt(*pooled->GetComponent<Collider>()), glm::vec3(-3, 0.5f, 120));
    // A move straight after the shift stands on the floor that moved with it.
    EXPECT_TRUE(body->Move({0, -0.1f, 1}).below);
    EXPECT_FLOAT_EQ(runner->transform().position().z, 21.0f);
    h.Step(5);
    EXPECT_EQ(shifts.size(), 1u) << "near the origin nothing moves";
}

TEST_F(ShiftScene, ShiftsAskedForInOneFrameAddUpAndASceneLoadUndoesThem) {
    h.engine().RegisterScene("Next", [](Engine& e) { e.CreateObject("fresh"); });
    auto& keeper = h.engine().CreateObject("keeper");
    keeper.transform().SetPosition({1, 2, 3});
    h.engine().DontDestroyOnLoad(keeper);
    h.engine().ShiftWorld({0, 0, -100});
    h.engine().ShiftWorld({0, 0, -80});
    h.Step();
    EXPECT_EQ(shifts, (std::vector<glm::vec3>{{0, 0, -180}}));
    EXPECT_EQ(keeper.transform().position(), glm::vec3(1, 2, -177));
    // A load in the same frame as a shift: the shift is dropped, and what is kept goes back to
    // where it was built; the new scene starts from the origin again.
    h.engine().ShiftWorld({0, 0, -360});
    h.engine().LoadScene("Next");
    h.Step();
    EXPECT_EQ(h.engine().worldOrigin(), glm::dvec3(0.0));
    EXPECT_EQ(keeper.transform().position(), glm::vec3(1, 2, 3));
}

}  // namespace
}  // namespace dl
