#include "platform/transform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/physics_components.hpp"
#include "support/harness.hpp"

namespace dl {
namespace {

using test::Harness;

// The world values by walking the chain from scratch, as an uncached transform would.
struct World {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
};

World Walk(const GameObject& o) {
    const Transform& t = o.transform();
    if (!o.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
    const World p = Walk(*o.parent());
    return {p.position + p.rotation * (p.scale * t.localPosition()), p.rotation * t.localRotation(),
            p.scale * t.localScale()};
}

template <class T>
bool Bitwise(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

void ExpectCacheMatchesWalk(const std::vector<GameObject*>& objects, const std::string& step) {
    for (const GameObject* o : objects) {
        const World w = Walk(*o);
        EXPECT_TRUE(Bitwise(o->transform().position(), w.position)) << step << ": " << o->name();
        EXPECT_TRUE(Bitwise(o->transform().rotation(), w.rotation)) << step << ": " << o->name();
        EXPECT_TRUE(Bitwise(o->transform().lossyScale(), w.scale)) << step << ": " << o->name();
    }
}

// A chain root > a > b > c plus a second root; every change below is read back through the cache
// (which must have noticed it) and compared bit for bit with a fresh walk.
TEST(TransformCache, EveryKindOfChangeReachesTheWholeSubtree) {
    Harness h;
    Engine& e = h.engine();
    GameObject& root = e.CreateObject("root");
    GameObject& a = e.CreateObject("a", &root);
    GameObject& b = e.CreateObject("b", &a);
    GameObject& c = e.CreateObject("c", &b);
    GameObject& other = e.CreateObject("other");
    const std::vector<GameObject*> all{&root, &a, &b, &c, &other};
    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));

    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"local positions",
         [&] {
             a.transform().SetLocalPosition({1, 2, 3});
             c.transform().SetLocalPosition({0.5f, 0, -1});
         }},
        {"root moved after children were read",
         [&] {
             root.transform().SetPosition({10, 0, 5});
         }},
        {"middle rotated", [&] { a.transform().SetLocalRotation(quarter); }},
        {"euler angles",
         [&] {
             b.transform().SetLocalEulerAngles({10, 20, 30});
         }},
        {"scale",
         [&] {
             root.transform().SetLocalScale({2, 3, 0.5f});
         }},
        {"world position of a child",
         [&] {
             c.transform().SetPosition({-4, 1, 7});
         }},
        {"world rotation of a child", [&] { b.transform().SetRotation(quarter); }},
        {"translate",
         [&] {
             a.transform().Translate({0, 0, 100});
         }},
        {"negative zero is a change",
         [&] {
             other.transform().SetLocalPosition({-0.0f, 0, 0});
         }},
        {"reparent keeping the world place", [&] { b.SetParent(&other, true); }},
        {"other moved after the move",
         [&] {
             other.transform().SetLocalPosition({0, 9, 0});
         }},
        {"reparent keeping the local place", [&] { b.SetParent(&root, false); }},
        {"to the top", [&] { c.SetParent(nullptr); }},
    };
    ExpectCacheMatchesWalk(all, "fresh");
    for (const auto& [name, change] : steps) {
        change();
        ExpectCacheMatchesWalk(all, name);
    }
    // Keeping the world place means the same world place.
    const glm::vec3 before = a.transform().position();
    a.SetParent(&other, true);
    EXPECT_NEAR(a.transform().position().x, before.x, 1e-4f);
    EXPECT_NEAR(a.transform().position().z, before.z, 1e-4f);
}

TEST(TransformCache, ChildrenMovedOutOfADestroyedParentStayCorrect) {
    Harness h;
    Engine& e = h.engine();
    GameObject& root = e.CreateObject("root");
    GameObject& doomed = e.CreateObject("doomed", &root);
    GameObject& kept = e.CreateObject("kept", &doomed);
    GameObject& leaf = e.CreateObject("leaf", &kept);
    doomed.transform().SetLocalPosition({0, 0, 50});
    kept.transform().SetLocalPosition({1, 0, 0});
    leaf.transform().SetLocalPosition({0, 1, 0});
    const glm::vec3 leafWorld = leaf.transform().position();

    kept.SetParent(&root, true);
    const ObjectRef doomedRef = doomed.ref();
    e.Destroy(doomed);
    h.Step();
    EXPECT_FALSE(doomedRef);
    root.transform().SetLocalPosition({0, 0, -50});
    ExpectCacheMatchesWalk({&root, &kept, &leaf}, "after destroy");
    EXPECT_NEAR(leaf.transform().position().z, leafWorld.z - 50.0f, 1e-4f);
}

// A collider's body follows its object when the object (or a parent) moves, and is left alone
// when nothing moved: a body placed elsewhere through the world stays there.
TEST(TransformCache, BodiesAreSyncedOnlyWhenTheirObjectMoved) {
    Harness h;
    Engine& e = h.engine();
    GameObject& block = e.CreateObject("block");
    GameObject& wall = e.CreateObject("wall", &block);
    wall.transform().SetLocalPosition({0, 0, 10});
    auto& box = wall.AddComponent<Collider>();
    box.center = {0, 1, 0};
    h.Step(2);  // the first frame is shorter than a physics step
    auto& world = e.physics();
    ASSERT_TRUE(world.IsAlive(box.body()));
    EXPECT_EQ(world.Position(box.body()), glm::vec3(0, 1, 10));

    world.SetPosition(box.body(), {7, 7, 7});
    h.Step(3);
    EXPECT_EQ(world.Position(box.body()), glm::vec3(7, 7, 7)) << "re-synced though nothing moved";

    block.transform().SetLocalPosition({0, 0, 100});
    h.Step(2);
    EXPECT_EQ(world.Position(box.body()), glm::vec3(0, 1, 110)) << "a parent's move not followed";

    // Moved while disabled: placed where the object is when enabled again.
    box.SetEnabled(false);
    block.transform().SetLocalPosition({0, 0, 200});
    box.SetEnabled(true);
    h.Step(2);
    EXPECT_EQ(world.Position(box.body()), glm::vec3(0, 1, 210));
}

// Turning an object in place keeps its own world position, so only bodies whose centre the turn
// carries around (off the object's origin, or on objects below it) are moved.
TEST(TransformCache, ATurnMovesTheBodiesItCarriesAround) {
    Harness h;
    Engine& e = h.engine();
    GameObject& spinner = e.CreateObject("spinner");
    spinner.transform().SetLocalPosition({0, 0, 10});
    auto& onAxis = spinner.AddComponent<Collider>();
    onAxis.center = {0, 1, 0};
    auto& offAxis = spinner.AddComponent<Collider>();
    offAxis.center = {2, 0, 0};
    GameObject& arm = e.CreateObject("arm", &spinner);
    arm.transform().SetLocalPosition({0, 0, 3});
    auto& carried = arm.AddComponent<Collider>();
    h.Step(2);
    auto& world = e.physics();
    ASSERT_EQ(world.Position(offAxis.body()), glm::vec3(2, 0, 10));

    spinner.transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    h.Step(2);
    const auto near = [](glm::vec3 a, glm::vec3 b) { return glm::length(a - b) < 1e-5f; };
    EXPECT_EQ(world.Position(onAxis.body()), glm::vec3(0, 1, 10));
    EXPECT_TRUE(near(world.Position(offAxis.body()), {0, 0, 8})) << "an off-centre body not turned";
    EXPECT_TRUE(near(world.Position(carried.body()), {3, 0, 10})) << "a child's body not turned";
    ExpectCacheMatchesWalk({&spinner, &arm}, "after the turn");

    // A turn while the object's place is already stale still ends where the move puts it.
    spinner.transform().SetLocalPosition({0, 0, 20});
    spinner.transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    h.Step(2);
    EXPECT_EQ(world.Position(offAxis.body()), glm::vec3(2, 0, 20));
    EXPECT_EQ(world.Position(carried.body()), glm::vec3(0, 0, 23));
}

// PointIsAt answers as comparing TransformPoint's result would, on its shortcut (a turn about the
// vertical, a point on the vertical axis) and off it, signed zeros and all.
TEST(TransformCache, PointIsAtAgreesWithTransformPoint) {
    Harness h;
    Engine& e = h.engine();
    GameObject& parent = e.CreateObject("parent");
    GameObject& o = e.CreateObject("o", &parent);
    const glm::vec3 up(0, 1, 0);
    struct Case {
        const char* name;
        glm::quat parentTurn;
        glm::quat turn;
        glm::vec3 scale;
        glm::vec3 local;
    };
    const glm::quat none(1, 0, 0, 0);
    // clang-format off
    const Case cases[] = {
        {"yaw, point on the axis", none, glm::angleAxis(2.0f, up), {1, 1, 1}, {0, 1.5f, 0}},
        {"yaw both, negative zeros", glm::angleAxis(-0.7f, up), glm::angleAxis(3.0f, up),
         {1, 2, 1}, {-0.0f, 2.5f, -0.0f}},
        {"yaw, point at the origin", none, glm::angleAxis(1.0f, up), {1, 1, 1}, {0, 0, 0}},
        {"yaw, point off the axis", none, glm::angleAxis(1.0f, up), {1, 1, 1}, {0.5f, 1, 0}},
        {"tilted, point on the axis", glm::angleAxis(0.3f, glm::vec3(1, 0, 0)),
         glm::angleAxis(1.0f, up), {1, 1, 1}, {0, 1, 0}},
        {"roll, point on the axis", none, glm::angleAxis(0.4f, glm::vec3(0, 0, 1)), {1, 1, 1},
         {0, 2, 0}},
        {"flattened by the scale", none, glm::angleAxis(1.0f, up), {0, 1, 0}, {3, 1, -2}},
    };
    // clang-format on
    parent.transform().SetLocalPosition({-0.0f, 3, 250});
    for (const Case& c : cases) {
        parent.transform().SetLocalRotation(c.parentTurn);
        o.transform().SetLocalScale(c.scale);
        o.transform().SetLocalRotation(c.turn);
        const Transform& t = o.transform();
        const glm::vec3 at = t.TransformPoint(c.local);
        EXPECT_TRUE(t.PointIsAt(c.local, at)) << c.name;
        EXPECT_TRUE(t.PointIsAt(c.local, at + glm::vec3(-0.0f))) << c.name << ": a zero's sign";
        for (int axis = 0; axis < 3; ++axis) {
            glm::vec3 off = at;
            off[axis] = std::nextafter(off[axis], 1e9f);
            EXPECT_FALSE(t.PointIsAt(c.local, off)) << c.name << ", axis " << axis;
        }
    }
}

}  // namespace
}  // namespace dl
