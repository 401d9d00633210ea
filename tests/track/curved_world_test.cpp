#include "track/curved_world.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/game_manager.hpp"
#include "platform/engine.hpp"
#include "platform/visual.hpp"
#include "support/harness.hpp"

namespace dl {
namespace {

// A developer-panel pass without a window: it records the layout and answers with the slider
// values and button clicks a test sets up.
class ScriptedGui final : public DevGui {
  public:
    std::map<std::string, float> sliderValues;  // by slider id: what the developer dragged it to
    int clickButton = -1;                       // which "0" button (in order) is clicked this pass
    std::vector<std::string> layout;

    [[nodiscard]] glm::vec2 screenSize() const override { return {576, 1024}; }
    void BeginArea(glm::vec2 p, glm::vec2 s) override {
        layout.push_back("area " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + " " +
                         std::to_string(int(s.x)) + "x" + std::to_string(int(s.y)));
    }
    void EndArea() override { layout.push_back("end"); }
    void BeginHorizontal() override { layout.push_back("row"); }
    void EndHorizontal() override {}
    void Label(std::string_view text, float width) override {
        layout.push_back("label " + std::string(text) + " " + std::to_string(int(width)));
    }
    float HorizontalSlider(std::string_view id, float value, float min, float max) override {
        layout.push_back("slider " + std::to_string(int(min)) + ".." + std::to_string(int(max)));
        auto it = sliderValues.find(std::string(id));
        return it == sliderValues.end() ? value : it->second;
    }
    bool Button(std::string_view text, float width) override {
        layout.push_back("button " + std::string(text) + " " + std::to_string(int(width)));
        return buttons_++ == clickButton;
    }
    void NewPass() {
        buttons_ = 0;
        layout.clear();
    }

  private:
    int buttons_ = 0;
};

TEST(SetShaderOffsets, CopiesTheRunBendIntoTheSharedMaterialOnlyWhereThereIsARenderer) {
    test::Harness h;
    auto& gm = h.engine().CreateObject("GameManager").AddComponent<GameManager>();
    gm.platformCurveAmount = {0.0f, -0.002f, 0.0f, 0.0f};
    auto curved = std::make_shared<Material>("Curved");
    auto untouched = std::make_shared<Material>("Other");
    auto& track = h.engine().CreateObject("Track");
    track.AddComponent<MeshRenderer>().sharedMaterial = curved;
    track.AddComponent<SetShaderOffsets>();
    auto& coin = h.engine().CreateObject("Coin");
    coin.AddComponent<MeshRenderer>().sharedMaterial =
        curved;  // drawn with it, but no SetShaderOffsets
    auto& bare = h.engine().CreateObject("No Renderer");
    bare.AddComponent<SetShaderOffsets>();
    auto& other = h.engine().CreateObject("Other");
    other.AddComponent<MeshRenderer>().sharedMaterial = untouched;

    EXPECT_FALSE(curved->HasProperty(kCurveProperty)) << "nothing before the first frame";
    h.Step();
    EXPECT_EQ(curved->GetVector(kCurveProperty), gm.platformCurveAmount);
    // Shared: the coin bends with the track although only the track carries the component.
    EXPECT_EQ(coin.GetComponent<MeshRenderer>()->sharedMaterial->GetVector(kCurveProperty),
              gm.platformCurveAmount);
    EXPECT_FALSE(untouched->HasProperty(kCurveProperty));
}

class CurvedControlsPanel : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& cam = h.engine().CreateObject("Main Camera");
        cam.transform().SetPosition({3.0f, 9.0f, -15.0f});
        auto& o = h.engine().CreateObject("CurvedControls");
        controls = &o.AddComponent<CurvedControls>();
        controls->Mats = {a, b};
        controls->cam = cam.ref();
    }
    void Pass() {
        gui.NewPass();
        controls->OnGUI(gui);
        gui.sliderValues.clear();
        gui.clickButton = -1;
    }
    test::Harness h;
    MaterialPtr a = std::make_shared<Material>("A"), b = std::make_shared<Material>("B");
    CurvedControls* controls = nullptr;
    ScriptedGui gui;
};

TEST_F(CurvedControlsPanel, LaysOutThreeRowsAndAppliesOnlyTheSlidersThatMove) {
    a->SetVector(kCurveProperty, {0.0f, -0.002f, 0.0f, 0.0f});  // the run's bend
    Pass();
    EXPECT_EQ(gui.layout, (std::vector<std::string>{
                              "area 5,5 566x1014", "row", "label xOffset 100", "slider -20..20",
                              "button 0 30", "row", "label yOffset 100", "slider -20..20",
                              "button 0 30", "row", "label Cam pos 100", "slider -40..30", "end"}));
    // Nothing moved: the run's bend and the camera stay as they are.
    EXPECT_EQ(a->GetVector(kCurveProperty), glm::vec4(0.0f, -0.002f, 0.0f, 0.0f));
    EXPECT_FALSE(b->HasProperty(kCurveProperty));
    EXPECT_EQ(controls->cam->transform().position(), glm::vec3(3.0f, 9.0f, -15.0f));

    gui.sliderValues = {{"Cam pos", 12.0f}};
    Pass();
    EXPECT_EQ(controls->cam->transform().position(), glm::vec3(3.0f, 9.0f, 12.0f));
    EXPECT_EQ(a->GetVector(kCurveProperty), glm::vec4(0.0f, -0.002f, 0.0f, 0.0f));

    gui.sliderValues = {{"xOffset", 4.0f}, {"yOffset", -2.5f}};
    controls->cam->transform().SetPosition({1.0f, 2.0f, 3.0f});
    Pass();
    EXPECT_EQ(a->GetVector(kCurveProperty), glm::vec4(4.0f, -2.5f, 0.0f, 0.0f));
    EXPECT_EQ(b->GetVector(kCurveProperty), glm::vec4(4.0f, -2.5f, 0.0f, 0.0f));
    EXPECT_EQ(controls->cam->transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));
}

// Places the camera after every update, as the run camera's follow does.
struct FollowRunner : Component {
    float z = 0.0f;
    void LateUpdate() override {
        z += 0.5f;
        transform().SetPosition({3.0f, 9.0f, z});
    }
};

// Compares the camera's z in its update, as a despawn check does.
struct DespawnCheck : Component {
    ObjectRef camera;
    std::vector<float> seen;
    void Update() override { seen.push_back(camera->transform().position().z); }
};

TEST_F(CurvedControlsPanel, DrawnFramesLeaveTheFollowedCameraToTheFollow) {
    auto& follow = controls->cam->AddComponent<FollowRunner>();
    auto& check = h.engine().CreateObject("Despawn check").AddComponent<DespawnCheck>();
    check.camera = controls->cam;
    // Each frame is drawn, then the panel has its pass, as in the window.
    auto frame = [&] {
        h.Step();
        Pass();
    };
    for (int i = 0; i < 20; ++i) frame();
    for (std::size_t i = 1; i < check.seen.size(); ++i)
        ASSERT_FLOAT_EQ(check.seen[i], 0.5f * static_cast<float>(i)) << "frame " << i;

    // A moved slider places the camera once; the follow has it back the next frame.
    gui.sliderValues = {{"Cam pos", -30.0f}};
    Pass();
    EXPECT_FLOAT_EQ(controls->cam->transform().position().z, -30.0f);
    frame();
    frame();
    EXPECT_FLOAT_EQ(controls->cam->transform().position().z, follow.z);
    EXPECT_FLOAT_EQ(check.seen.back(), follow.z - 0.5f);
}

TEST_F(CurvedControlsPanel, EachZeroButtonResetsOnlyItsOwnSlider) {
    gui.sliderValues = {{"xOffset", 4.0f}, {"yOffset", -2.5f}};
    Pass();
    gui.clickButton = 1;  // the yOffset row's "0"
    Pass();
    EXPECT_EQ(controls->Offset, glm::vec2(4.0f, 0.0f));
    gui.clickButton = 0;
    Pass();
    EXPECT_EQ(controls->Offset, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(a->GetVector(kCurveProperty), glm::vec4(0.0f));
}

TEST_F(CurvedControlsPanel, AGoneCameraIsLeftAlone) {
    h.engine().Destroy(*controls->cam.get());
    h.Step();
    gui.sliderValues = {{"Cam pos", 5.0f}};
    Pass();
    EXPECT_FLOAT_EQ(controls->camPos, 5.0f);
}

}  // namespace
}  // namespace dl
