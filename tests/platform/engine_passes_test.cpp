// The frame's passes come from lists kept as objects change: these pin down that they visit the
// same components, in the same order, as a scan of the scene at the start of the frame would.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/visual.hpp"
#include "support/harness.hpp"

namespace dl {
namespace {

using test::Harness;

struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& line) { lines.push_back(line); }
};

struct Ticker : Component {
    Ticker(Journal& j, std::string label) : j(j), label(std::move(label)) {}
    void FixedUpdate() override { j.Add(label + ".Fixed"); }
    void Update() override {
        j.Add(label + ".Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { j.Add(label + ".Late"); }
    Journal& j;
    std::string label;
    std::function<void()> onUpdate;
};

// Its Update comes from a base class between it and Component.
struct Derived : Ticker {
    using Ticker::Ticker;
    void Start() override { j.Add(label + ".Start"); }
};

// Overrides nothing that runs per frame.
struct Quiet : Component {};

std::vector<std::string> Updates(const Journal& j) {
    std::vector<std::string> out;
    for (const auto& l : j.lines) {
        if (l.ends_with(".Update")) out.push_back(l);
    }
    return out;
}

TEST(EnginePasses, CreationOrderWhateverTheOrderOfActivation) {
    Journal j;
    Harness h;
    Engine& e = h.engine();
    auto& a = e.CreateObject("a");
    a.AddComponent<Ticker>(j, "a");
    auto& b = e.CreateObject("b");
    b.AddComponent<Quiet>();
    b.AddComponent<Derived>(j, "b");
    auto& c = e.CreateObject("c");
    c.AddComponent<Ticker>(j, "c");
    // a component added later to an older object still comes with that object
    a.AddComponent<Ticker>(j, "a2");
    h.Step();
    EXPECT_EQ(Updates(j),
              (std::vector<std::string>{"a.Update", "a2.Update", "b.Update", "c.Update"}));
    a.SetActive(false);
    h.Step();
    c.SetActive(false);
    a.SetActive(true);
    c.SetActive(true);
    b.SetParent(&c);
    j.lines.clear();
    h.Step(2);  // at least one physics step
    ASSERT_GE(j.lines.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(j.lines.begin(), j.lines.begin() + 4),
              (std::vector<std::string>{"a.Fixed", "a2.Fixed", "b.Fixed", "c.Fixed"}));
    EXPECT_EQ(std::vector<std::string>(j.lines.end() - 8, j.lines.end()),
              (std::vector<std::string>{"a.Update", "a2.Update", "b.Update", "c.Update", "a.Late",
                                        "a2.Late", "b.Late", "c.Late"}));
}

// What changes during a frame: an object activated in it waits for the next frame; one
// deactivated in it is skipped from then on; a component of an object that was active when the
// frame began and that is enabled again before its turn still gets it.
TEST(EnginePasses, ChangesDuringAFrameFollowTheSnapshotRule) {
    Journal j;
    Harness h;
    Engine& e = h.engine();
    auto& first = e.CreateObject("first");
    auto& driver = first.AddComponent<Ticker>(j, "driver");
    auto& late = e.CreateObject("late");
    late.SetActive(false);
    late.AddComponent<Ticker>(j, "late");
    auto& gone = e.CreateObject("gone");
    gone.AddComponent<Ticker>(j, "gone");
    auto& toggled = e.CreateObject("toggled");
    auto& toggledTicker = toggled.AddComponent<Ticker>(j, "toggled");
    h.Step();  // everything has started
    toggledTicker.SetEnabled(false);
    late.SetActive(true);
    late.SetActive(false);
    j.lines.clear();

    driver.onUpdate = [&] {
        late.SetActive(true);
        gone.SetActive(false);
        toggledTicker.SetEnabled(true);
        driver.onUpdate = nullptr;
    };
    h.Step();
    EXPECT_EQ(Updates(j), (std::vector<std::string>{"driver.Update", "toggled.Update"}));
    j.lines.clear();
    h.Step();
    EXPECT_EQ(Updates(j),
              (std::vector<std::string>{"driver.Update", "late.Update", "toggled.Update"}));
}

TEST(EnginePasses, StartComesOnceBeforeTheFirstUpdateEvenAfterReactivation) {
    Journal j;
    Harness h;
    Engine& e = h.engine();
    auto& o = e.CreateObject("o");
    o.SetActive(false);
    o.AddComponent<Derived>(j, "d");
    h.Step();
    EXPECT_TRUE(j.lines.empty());
    o.SetActive(true);
    o.SetActive(false);
    h.Step();
    EXPECT_TRUE(j.lines.empty()) << "inactive at the frame's start: no Start yet";
    o.SetActive(true);
    h.Step();
    o.SetActive(false);
    o.SetActive(true);
    h.Step();
    std::vector<std::string> starts;
    for (const auto& l : j.lines) {
        if (l.ends_with(".Start")) starts.push_back(l);
    }
    EXPECT_EQ(starts, std::vector<std::string>{"d.Start"});
    EXPECT_EQ(j.lines.front(), "d.Start");
}

TEST(EnginePasses, LiveRegistryListsLiveRenderersInCreationOrder) {
    Harness h;
    Engine& e = h.engine();
    auto names = [&] {
        std::vector<std::string> out;
        for (MeshRenderer* r : e.Live<MeshRenderer>()) out.push_back(r->gameObject().name());
        return out;
    };
    EXPECT_TRUE(names().empty());
    auto& parent = e.CreateObject("parent");
    auto& a = e.CreateObject("a", &parent);
    auto& ra = a.AddComponent<MeshRenderer>();
    auto& b = e.CreateObject("b");
    b.AddComponent<MeshRenderer>();
    auto& c = e.CreateObject("c");
    c.AddComponent<MeshRenderer>();
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c"}));

    parent.SetActive(false);
    ra.SetEnabled(false);
    parent.SetActive(true);
    EXPECT_EQ(names(), (std::vector<std::string>{"b", "c"})) << "disabled";
    ra.SetEnabled(true);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c"})) << "back in its place";
    c.SetActive(false);
    e.Destroy(b);
    h.Step();
    EXPECT_EQ(names(), std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace dl
