#include "platform/ui.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "support/harness.hpp"

namespace dl {
namespace {

using test::Harness;

struct UiScene : ::testing::Test {
    Harness h;
    std::vector<std::string> calls;
    Button* pause = nullptr;
    Button* under = nullptr;
    GameObject* panel = nullptr;

    void SetUp() override {
        h.engine().CreateObject("EventSystem").AddComponent<EventSystem>();
        auto& canvas = h.engine().CreateObject("Canvas");
        panel = &h.engine().CreateObject("pausePanel", &canvas);
        panel->transform().SetLocalPosition({288, 512, 0});
        auto& pauseObj = h.engine().CreateObject("pauseButton", panel);
        pauseObj.transform().SetLocalPosition({0, 100, 0});  // centre (288, 612) on screen
        pause = &pauseObj.AddComponent<Button>();
        pause->size = {120, 60};
        // Raised by its layer: the larger button is created later and keeps its default layer.
        pause->layer = 1;
        pause->AddListener("onPauseClicked", [this] { calls.push_back("onPauseClicked"); });
        auto& underObj = h.engine().CreateObject("under", &canvas);
        underObj.transform().SetLocalPosition({288, 612, 0});
        under = &underObj.AddComponent<Button>();
        // With sizes measured about the centre, this one covers x 138 to 438 and y 462 to 762, and
        // the small one x 228 to 348 and y 582 to 642. So (300, 600) lies in both, (288, 480) only
        // in this one and (500, 900) in neither.
        under->size = {300, 300};
        under->AddListener("underneath", [this] { calls.push_back("underneath"); });
        h.Step();
    }
    // Press and release each get a frame of their own. The pointer event goes in between
    // BeginFrame and RunFrame, so that the frame about to run sees it.
    void Click(glm::vec2 down, glm::vec2 up) {
        h.engine().BeginFrame(Harness::kFrame);
        h.engine().input().PointerDown(down);
        h.engine().RunFrame();
        h.engine().BeginFrame(Harness::kFrame);
        h.engine().input().PointerUp(up);
        h.engine().RunFrame();
    }
};

TEST_F(UiScene, ClickGoesToTheTopmostButtonUnderThePointer) {
    Click({300, 600}, {300, 600});
    EXPECT_EQ(calls, (std::vector<std::string>{"onPauseClicked"}));
    Click({288, 480}, {288, 480});  // inside the big one only
    EXPECT_EQ(calls.back(), "underneath");
    calls.clear();
    Click({300, 600}, {500, 900});  // released elsewhere: no click
    EXPECT_TRUE(calls.empty());
}

// PressButton returns nothing on success and a reason on failure, and a refused press runs no
// listener, so calls stays at two.
TEST_F(UiScene, PressByNameOrOperationRespectsActiveAndInteractable) {
    EXPECT_EQ(PressButton(h.engine(), "pauseButton"), std::nullopt);
    EXPECT_EQ(PressButton(h.engine(), "onPauseClicked"), std::nullopt);
    EXPECT_EQ(calls.size(), 2u);
    pause->interactable = false;
    // The value_or makes an unexpected success fail here: the empty text does not contain the
    // reason.
    EXPECT_NE(PressButton(h.engine(), "pauseButton").value_or("").find("not interactable"),
              std::string::npos);
    pause->interactable = true;
    // Hides the parent, not the button: an inactive ancestor is enough to refuse the press.
    panel->SetActive(false);
    EXPECT_NE(PressButton(h.engine(), "onPauseClicked").value_or("").find("not shown"),
              std::string::npos);
    EXPECT_NE(PressButton(h.engine(), "nothing").value_or("").find("no button"), std::string::npos);
    EXPECT_EQ(calls.size(), 2u);
    Click({300, 600}, {300, 600});  // the hidden button no longer catches the pointer
    EXPECT_EQ(calls.back(), "underneath");
}

// A panel's visible body keeps presses from what lies under it, a button is pressed at the layer
// it is drawn on (its panel's, when that is higher), and what is not seen does not catch the
// pointer (a see-through greyed button, a faded-out panel).
TEST_F(UiScene, APanelsBodyTakesThePressesOnItAndWhatIsDrawnOnTopIsPressed) {
    // A drawn panel over the big button, with a button of its own on layer 0 inside it.
    auto& boardObj = h.engine().CreateObject("board", nullptr);
    boardObj.transform().SetLocalPosition({288, 480, 0});
    auto& board = boardObj.AddComponent<Widget>();
    board.size = {200, 120};
    board.color = {0.1f, 0.1f, 0.2f, 0.9f};
    board.layer = 5;
    auto& okObj = h.engine().CreateObject("ok", &boardObj);
    okObj.transform().SetLocalPosition({60, 0, 0});
    auto& ok = okObj.AddComponent<Button>();
    ok.size = {60, 40};
    ok.AddListener("ok", [this] { calls.push_back("ok"); });
    // Made later, on a layer between the panel's button's own and the panel's.
    auto& laterObj = h.engine().CreateObject("later", nullptr);
    laterObj.transform().SetLocalPosition({348, 480, 0});
    auto& later = laterObj.AddComponent<Button>();
    later.size = {20, 20};
    later.layer = 4;
    later.AddListener("later", [this] { calls.push_back("later"); });
    h.Step();

    Click({230, 480}, {230, 480});  // the panel's body, over the big button
    EXPECT_TRUE(calls.empty()) << calls.front();
    EXPECT_EQ(PointerTargetAt(h.engine(), {230, 480}), &board);
    Click({348, 480}, {348, 480});  // the panel's button is drawn on layer 5, over "later"
    EXPECT_EQ(calls, (std::vector<std::string>{"ok"}));
    EXPECT_EQ(ok.drawLayer(), 5);

    calls.clear();
    board.opacity = 0.0f;  // faded out: nothing of it is seen or pressed
    Click({230, 480}, {230, 480});
    EXPECT_EQ(calls, (std::vector<std::string>{"underneath"}));
    board.opacity = 1.0f;
    board.color.a = 0.0f;  // a see-through holder lets presses through to what is under it
    Click({230, 480}, {230, 480});
    EXPECT_EQ(calls.back(), "underneath");
    board.color.a = 0.9f;
    ok.interactable = false;  // greyed, it is still seen: the press is its, and does nothing
    Click({348, 480}, {348, 480});
    EXPECT_EQ(PointerTargetAt(h.engine(), {348, 480}), &ok);
    EXPECT_EQ(calls.size(), 2u);
    ok.color.a = 0.0f;  // greyed and see-through: the panel under it takes the press
    EXPECT_EQ(PointerTargetAt(h.engine(), {348, 480}), &board);
    boardObj.SetActive(false);  // the panel gone, "later" is on top there
    Click({348, 480}, {348, 480});
    EXPECT_EQ(calls.back(), "later");
}

// A button whose object goes at the end of this frame, or that is switched off, catches nothing:
// the press falls to what is under it.
TEST_F(UiScene, AButtonBeingDestroyedOrDisabledLetsThePressThrough) {
    h.engine().BeginFrame(Harness::kFrame);
    // After this frame pause no longer points to a living button and must not be used.
    h.engine().Destroy(pause->gameObject());
    h.engine().input().PointerDown({300, 600});
    h.engine().RunFrame();
    h.engine().BeginFrame(Harness::kFrame);
    h.engine().input().PointerUp({300, 600});
    h.engine().RunFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"underneath"}));
    under->SetEnabled(false);
    // One button is gone and the other disabled, so nothing is left to catch this click and the
    // count stays at 1.
    Click({300, 600}, {300, 600});
    EXPECT_EQ(calls.size(), 1u);
}

// A press on a field gives it the keyboard (taken from another); a press anywhere else ends the
// editing, once.
TEST_F(UiScene, FieldsTakeTheKeyboardByPressAndGiveItBackOnAPressElsewhere) {
    std::vector<std::string> ended;
    auto field = [&](const char* name, float y) {
        auto& o = h.engine().CreateObject(name);
        o.transform().SetLocalPosition({100, y, 0});
        auto& f = o.AddComponent<InputField>();
        f.size = {100, 40};
        // The text is the field's name, so ended shows which field finished editing, and in what
        // order.
        f.text = name;
        f.onEndEdit = [&ended](const std::string& t) { ended.push_back(t); };
        return &f;
    };
    InputField* first = field("first", 100);
    InputField* second = field("second", 200);
    h.Step();
    Click({100, 100}, {100, 100});
    EXPECT_TRUE(first->isFocused());
    EXPECT_TRUE(InputField::AnyFocused());
    Click({100, 200}, {100, 200});
    EXPECT_FALSE(first->isFocused());
    EXPECT_TRUE(second->isFocused());
    Click({500, 900}, {500, 900});
    EXPECT_FALSE(second->isFocused());
    EXPECT_FALSE(InputField::AnyFocused());
    // No field has the keyboard any more, so this press must not report an end again.
    Click({500, 900}, {500, 900});
    EXPECT_EQ(ended, (std::vector<std::string>{"first", "second"}));

    // A field destroyed while it has the keyboard leaves none behind.
    Click({100, 100}, {100, 100});
    ASSERT_TRUE(first->isFocused());
    // AnyFocused is asked of the class and not of one field, so focus left behind here would
    // mislead every later caller.
    h.engine().Destroy(first->gameObject());
    h.Step();
    EXPECT_FALSE(InputField::AnyFocused());
}

// Setting the same text again keeps the revision, so an unchanged revision means unchanged text; a
// real change adds exactly one. Fill is held to 0 to 1: 1.5 becomes 1 and -0.2 becomes 0.
TEST(UiWidgets, TextRevisionMovesOnlyOnChangeAndFillIsClamped) {
    Harness h;
    auto& t = h.engine().CreateObject("score").AddComponent<Text>();
    t.SetText("00");
    const unsigned r = t.revision();
    t.SetText("00");
    EXPECT_EQ(t.revision(), r);
    t.SetText(12);
    EXPECT_EQ(t.text(), "12");
    EXPECT_EQ(t.revision(), r + 1);
    auto& bar = h.engine().CreateObject("Bar").AddComponent<Image>();
    bar.SetFill(1.5f);
    EXPECT_EQ(bar.fillAmount, 1.0f);
    bar.SetFill(-0.2f);
    EXPECT_EQ(bar.fillAmount, 0.0f);
}

}  // namespace
}  // namespace dl
