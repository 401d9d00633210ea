// Pressing scene objects: the ray from the camera through the pointer, the nearest collider under
// it, and the event system that hands the press to the object only when no widget is over it.
#include "platform/picking.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "platform/camera.hpp"
#include "platform/engine.hpp"
#include "platform/physics_components.hpp"
#include "platform/ui.hpp"
#include "support/harness.hpp"

namespace dl {
namespace {

using test::Harness;

// Counts the presses its object hears.
struct PressProbe : Component {
    int presses = 0;
    void OnMouseDown() override { ++presses; }
};

// A camera at the origin looking along +z, and boxes in front of it.
struct PickScene : ::testing::Test {
    Harness h;
    Camera* camera = nullptr;

    void SetUp() override {
        auto& cam = h.engine().CreateObject("Camera");
        cam.SetTag("MainCamera");
        camera = &cam.AddComponent<Camera>();
        camera->fieldOfView = 60.0f;
    }
    GameObject& Box(const std::string& name, glm::vec3 at, glm::vec3 size, bool trigger = false) {
        auto& o = h.engine().CreateObject(name);
        o.transform().SetPosition(at);
        auto& c = o.AddComponent<Collider>();
        c.size = size;
        c.isTrigger = trigger;
        o.AddComponent<PressProbe>();
        return o;
    }
    std::string Picked(glm::vec2 point) {
        const GameObject* o = PickObject(h.engine(), point);
        return o ? o->name() : "";
    }
    void Press(glm::vec2 point) {
        h.engine().BeginFrame(Harness::kFrame);
        h.engine().input().PointerDown(point);
        h.engine().RunFrame();
        h.engine().BeginFrame(Harness::kFrame);
        h.engine().input().PointerUp(point);
        h.engine().RunFrame();
    }
    static int Presses(GameObject& o) { return o.GetComponent<PressProbe>()->presses; }
};

// The ray meets what the camera shows at that point of the screen: just inside the picture's
// edge along it a point is in view, just outside it is not.
TEST_F(PickScene, TheRayThroughAScreenPointRunsAlongTheEdgeOfWhatTheCameraShows) {
    camera->transform().SetPosition({1.0f, 2.0f, 3.0f});
    camera->transform().SetLocalEulerAngles({20.0f, 30.0f, 0.0f});
    h.Step();
    const Ray centre = ScreenPointToRay(*camera, {288.0f, 512.0f});
    const glm::vec3 forward = camera->transform().rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(glm::dot(centre.direction, forward), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(centre.origin, glm::vec3(1.0f, 2.0f, 3.0f)), 0.0f, 1e-5f);
    for (const glm::vec2 corner : {glm::vec2(0, 0), glm::vec2(576, 1024), glm::vec2(0, 1024),
                                   glm::vec2(576, 0), glm::vec2(288, 1024), glm::vec2(576, 512)}) {
        const glm::vec2 mid{288.0f, 512.0f};
        const Ray inside = ScreenPointToRay(*camera, mid + (corner - mid) * 0.99f);
        const Ray outside = ScreenPointToRay(*camera, mid + (corner - mid) * 1.01f);
        EXPECT_NEAR(glm::length(inside.direction), 1.0f, 1e-5f);
        EXPECT_TRUE(camera->IsVisible(inside.origin + inside.direction * 50.0f))
            << corner.x << "," << corner.y;
        EXPECT_FALSE(camera->IsVisible(outside.origin + outside.direction * 50.0f))
            << corner.x << "," << corner.y;
    }
}

TEST_F(PickScene, TheNearestColliderUnderThePointerIsPickedAndNothingElsewhere) {
    Box("Near", {0.0f, 0.0f, 10.0f}, glm::vec3(2.0f));
    Box("Far", {0.0f, 0.0f, 20.0f}, {8.0f, 8.0f, 2.0f}, /*trigger=*/true);
    Box("Right", {6.0f, 0.0f, 10.0f}, glm::vec3(2.0f));
    Box("BehindTheCamera", {0.0f, 0.0f, -10.0f}, glm::vec3(50.0f, 50.0f, 2.0f));
    Box("BeyondTheFarPlane", {-6.0f, 0.0f, 450.0f}, {400.0f, 400.0f, 2.0f});
    h.Step(3);  // bodies are made at the first physics step
    // Half the picture's height at distance d is d tan 30°; its width 576 / 1024 of that.
    const float perUnitAt10 = 512.0f / (10.0f * std::tan(glm::radians(30.0f)));
    struct Case {
        glm::vec2 point;
        const char* picked;
    };
    for (const Case& c : {
             Case{{288, 512}, "Near"},                       // both on the axis: the nearer one
             Case{{288 + 0.9f * perUnitAt10, 512}, "Near"},  // inside its right edge
             Case{{288, 512 + 1.5f * perUnitAt10}, "Far"},   // above Near, within Far
             Case{{288 + 6 * perUnitAt10, 512}, "Right"},
             Case{{288, 1000}, ""},  // sky: Far's top is at 4 units, 20 away
             Case{{20, 512}, ""},    // nothing at the left but what lies past the far plane
         }) {
        EXPECT_EQ(Picked(c.point), c.picked) << c.point.x << "," << c.point.y;
    }
    // A collider switched off is not there to press; what stood behind it is.
    h.engine().Find("Near")->GetComponent<Collider>()->SetEnabled(false);
    h.Step(3);
    EXPECT_EQ(Picked({288, 512}), "Far");
}

TEST_F(PickScene, ThePressReachesTheObjectOnlyWhereNoButtonOrVisiblePictureCoversIt) {
    h.engine().CreateObject("EventSystem").AddComponent<EventSystem>();
    GameObject& target = Box("Target", {0.0f, 0.0f, 10.0f}, {20.0f, 20.0f, 2.0f});
    auto& canvas = h.engine().CreateObject("Canvas");
    const auto widget = [&](const std::string& name, glm::vec2 at, auto* type) -> auto& {
        auto& o = h.engine().CreateObject(name, &canvas);
        o.transform().SetLocalPosition({at.x, at.y, 0.0f});
        auto& w = o.AddComponent<std::remove_pointer_t<decltype(type)>>();
        w.size = {100.0f, 100.0f};
        return w;
    };
    int clicks = 0;
    widget("Button", {100, 100}, static_cast<Button*>(nullptr)).AddListener("b", [&] { ++clicks; });
    widget("Backdrop", {100, 900}, static_cast<Image*>(nullptr)).color = {0, 0, 0, 0.5f};
    widget("Clear", {450, 900}, static_cast<Image*>(nullptr)).color = {1, 1, 1, 0};
    widget("Faded", {450, 100}, static_cast<Image*>(nullptr)).opacity = 0.0f;
    widget("Label", {288, 512}, static_cast<Text*>(nullptr));
    h.Step(3);
    struct Case {
        glm::vec2 point;
        int presses;  // the target's, after this press
    };
    for (const Case& c : {Case{{100, 100}, 0}, Case{{100, 900}, 0}, Case{{450, 900}, 1},
                          Case{{450, 100}, 2}, Case{{288, 512}, 3}, Case{{288, 300}, 4}}) {
        Press(c.point);
        EXPECT_EQ(Presses(target), c.presses) << c.point.x << "," << c.point.y;
    }
    EXPECT_EQ(clicks, 1) << "the button took its press";
    // A press is one edge: holding the pointer down over the object presses nothing more.
    h.Step(5);
    EXPECT_EQ(Presses(target), 4);
}

}  // namespace
}  // namespace dl
