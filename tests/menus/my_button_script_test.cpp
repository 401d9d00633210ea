// Scene objects that work as buttons: a press on the object's collider plays the click sound at
// once and calls the named operation 0.2 s of game time later; with no target, nothing happens.
// The menu's waving character is one (it opens the selection), and the play-scene button
// MainMenuScreen loads "Game Play".
#include "menus/my_button_script.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game.hpp"
#include "core/sound_fx_manager.hpp"
#include "menus/main_menu_screen.hpp"
#include "menus/menu_world.hpp"
#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/engine.hpp"
#include "platform/physics_components.hpp"
#include "platform/ui.hpp"
#include "support/harness.hpp"

namespace dl {
namespace {

using test::Harness;

// Records the operations called on it by name, and when (game time).
struct Target : Component {
    std::vector<std::pair<std::string, double>> calls;
    bool CallOperation(std::string_view name) override {
        if (name != "wave" && name != "jump") return false;
        calls.emplace_back(std::string(name), engine().time().time());
        return true;
    }
};

void Press(Harness& h, glm::vec2 point) {
    h.engine().BeginFrame(Harness::kFrame);
    h.engine().input().PointerDown(point);
    h.engine().RunFrame();
    h.engine().BeginFrame(Harness::kFrame);
    h.engine().input().PointerUp(point);
    h.engine().RunFrame();
}

// A camera at the origin looking along +z at a pressable box straight ahead, in the middle of the
// screen.
struct PressableScene : ::testing::Test {
    Harness h;
    MyButtonScript* button = nullptr;
    Target* target = nullptr;
    AudioSource* sound = nullptr;

    void SetUp() override {
        Engine& e = h.engine();
        auto& cam = e.CreateObject("Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<Camera>();
        e.CreateObject("EventSystem").AddComponent<EventSystem>();
        auto& box = e.CreateObject("Box");
        box.transform().SetPosition({0.0f, 0.0f, 10.0f});
        box.AddComponent<Collider>().size = glm::vec3(2.0f);
        button = &box.AddComponent<MyButtonScript>();
        target = &e.CreateObject("Target").AddComponent<Target>();
        sound = &e.CreateObject("Sound").AddComponent<AudioSource>();
        h.Step(3);  // the box's body is made at the first physics step
    }
};

TEST_F(PressableScene, APressPlaysTheSoundAtOnceAndCallsTheOperationAFifthOfAGameSecondLater) {
    struct Case {
        const char* name;
        bool target;
        bool sound;
        const char* operation;
        int plays;                       // the sound's, at the press
        std::vector<std::string> calls;  // once the delay is over
    };
    for (const Case& c : {
             Case{"with a sound", true, true, "wave", 1, {"wave"}},
             Case{"without a sound", true, false, "jump", 0, {"jump"}},
             Case{"no target: nothing at all", false, true, "wave", 0, {}},
             Case{"an operation the target lacks", true, true, "fly", 1, {}},
         }) {
        SCOPED_TRACE(c.name);
        target->calls.clear();
        const int playsBefore = sound->playCount();
        button->scriptToCall = c.target ? target : nullptr;
        button->soundOnClick = c.sound ? sound : nullptr;
        button->methodToInvoke = c.operation;
        const double pressed = h.engine().time().time() + Harness::kFrame;
        Press(h, {288.0f, 512.0f});
        EXPECT_EQ(sound->playCount() - playsBefore, c.plays);
        // Nothing before the delay is over, then the call, once.
        while (h.engine().time().time() + Harness::kFrame < pressed + MyButtonScript::kCallDelay) {
            h.Step();
            ASSERT_TRUE(target->calls.empty()) << "at " << h.engine().time().time();
        }
        h.Step(30);
        std::vector<std::string> names;
        for (const auto& [name, at] : target->calls) {
            names.push_back(name);
            EXPECT_NEAR(at, pressed + MyButtonScript::kCallDelay, Harness::kFrame + 1e-6);
        }
        EXPECT_EQ(names, c.calls);
        EXPECT_EQ(sound->playCount() - playsBefore, c.plays) << "the sound plays once";
    }
}

TEST_F(PressableScene, TheDelayIsGameTimeAndAPressBesideTheObjectDoesNothing) {
    button->scriptToCall = target;
    button->methodToInvoke = "wave";
    button->soundOnClick = sound;
    Press(h, {20.0f, 20.0f});
    h.Step(30);
    EXPECT_EQ(sound->playCount(), 0);
    EXPECT_TRUE(target->calls.empty());

    Press(h, {288.0f, 512.0f});
    h.engine().time().SetTimeScale(0.0f);
    h.Step(60);
    EXPECT_TRUE(target->calls.empty()) << "a second of real time, no game time";
    h.engine().time().SetTimeScale(1.0f);
    h.Step(30);
    EXPECT_EQ(target->calls.size(), 1u);
}

TEST_F(PressableScene, ATargetGoneBeforeTheCallIsDueIsNotCalled) {
    button->scriptToCall = target;
    button->methodToInvoke = "wave";
    Press(h, {288.0f, 512.0f});
    h.engine().Destroy(target->gameObject());
    h.Step(30);
    // Reaching here without a crash under the sanitizers is the check; the log says nothing.
    for (const std::string& line : h.lines) EXPECT_EQ(line.find("wave"), std::string::npos);
}

TEST_F(PressableScene, MainMenuScreensPlayButtonLoadsGamePlay) {
    std::vector<std::string> built;
    h.engine().RegisterScene("Splash", [&](Engine&) { built.push_back("Splash"); });
    h.engine().RegisterScene("Game Play", [&](Engine&) { built.push_back("Game Play"); });
    auto& screen = h.engine().CreateObject("Screen").AddComponent<MainMenuScreen>();
    EXPECT_FALSE(screen.CallOperation("PlayButtonClicked ")) << "the name exactly";
    button->scriptToCall = &screen;
    button->methodToInvoke = "PlayButtonClicked";
    Press(h, {288.0f, 512.0f});
    h.Step(30);
    EXPECT_EQ(built, std::vector<std::string>{"Game Play"});
    EXPECT_EQ(h.engine().activeSceneName(), "Game Play");
}

// In the game: the waving character on the menu is pressed like a button and opens the selection,
// as the characters button does; the sky beside it and the play button over it do not.
TEST(MenuCharacter, PressingTheWavingCharacterOpensTheSelection) {
    test::MenuWorld w;
    w.Load();
    AudioSource* tap = SoundFxManager::instance->buttonTapSound;
    const int plays = tap->playCount();
    Press(w.h, {60.0f, 600.0f});  // the sky beside it
    w.h.RunFor(0.5);
    EXPECT_TRUE(w.Shown("MainPanel"));
    EXPECT_EQ(tap->playCount(), plays);

    Press(w.h, {288.0f, 500.0f});  // its chest
    EXPECT_EQ(tap->playCount(), plays + 1);
    EXPECT_FALSE(w.characters().gameObject().activeSelf()) << "not before a fifth of a second";
    w.h.RunFor(0.25);
    EXPECT_TRUE(w.characters().gameObject().activeSelf());
    EXPECT_FALSE(w.Shown("MainPanel"));
}

TEST(MenuCharacter, APressThatPlayOvertakesOpensNoSelectionOverTheRun) {
    test::MenuWorld w;
    w.Load();
    Press(w.h, {288.0f, 500.0f});
    w.Press("PlayButton");  // within the fifth of a second
    w.h.RunFor(0.5);
    EXPECT_FALSE(w.characters().gameObject().activeSelf());
}

}  // namespace
}  // namespace dl
