// The options panel and what its settings do in the menus: volumes on the sound sources under the
// music toggle, panels that fade instead of popping, a text size that lays an open panel out
// again, the controls page that remaps keys, and the first-run tip about Escape.
#include <gtest/gtest.h>

#include "core/comfort_settings.hpp"
#include "core/sound_fx_manager.hpp"
#include "menus/menu_world.hpp"
#include "menus/text_size_layout.hpp"
#include "platform/tween.hpp"

namespace dl {
namespace {

using test::MenuWorld;

// The sources the effects volume governs, that is, the manager's sounds apart from gameMusic. The
// pointers come from the live instance, so a scene must be loaded before this is called.
std::vector<AudioSource*> Effects() {
    const SoundFxManager* fx = SoundFxManager::instance;
    return {fx->buttonTapSound, fx->jumpSound, fx->coinCollectSound,
            fx->gameOverSound,  fx->whopSound, fx->hoverSound};
}

std::string LabelOf(MenuWorld& w, const std::string& name) { return w.ButtonNamed(name).label; }

// One frame with `key` going down.
void PressKey(test::Harness& h, Key key) {
    // The key goes in between BeginFrame and RunFrame so that this very frame handles it.
    h.engine().BeginFrame(test::Harness::kFrame);
    h.engine().input().KeyDown(key);
    h.engine().RunFrame();
}

void OpenOptions(MenuWorld& w) {
    w.Press("SettingsButton");
    // The half second outlasts the 0.25 s entrance, so the next press meets a settled panel.
    w.h.RunFor(0.5);
    w.Press("OptionsButton");
    w.h.RunFor(0.5);
    // ASSERT_ macros need a function returning void. A failure here leaves this helper, not the
    // test that called it.
    ASSERT_TRUE(w.Shown("optionsPanel"));
}

TEST(ComfortMenu, TheOptionsSetVolumesUnderTheMusicToggleAndShowWhatIsInForce) {
    MenuWorld w;
    w.Load();
    OpenOptions(w);
    EXPECT_EQ(w.TextOf("MusicValue"), "100%");
    // Each press takes off ten points: 100, 90, 80, 70.
    for (int i = 0; i < 3; ++i) w.Press("MusicDown");
    w.Press("EffectsUp");  // already at the top
    // One step down from a capped 100 gives 90. Had the press before it gone past the top, this
    // would read 100%.
    w.Press("EffectsDown");
    EXPECT_EQ(w.TextOf("MusicValue"), "70%");
    EXPECT_EQ(w.TextOf("EffectsValue"), "90%");
    // The preference holds whole percent, 70, while the source and the trace hold the fraction
    // 0.7.
    EXPECT_EQ(w.h.prefs().GetInt("settings.musicVolume"), 70);
    EXPECT_FLOAT_EQ(SoundFxManager::instance->gameMusic->volume, 0.7f);
    for (AudioSource* a : Effects()) EXPECT_FLOAT_EQ(a->volume, 0.9f) << a->clip;
    const auto sound = w.Events("sound");
    ASSERT_FALSE(sound.empty());
    // JSON numbers are read back as double, and 0.7f widened to double is about 1e-8 away from
    // 0.7, hence the tolerance.
    EXPECT_NEAR(sound.back()["music"].get<double>(), 0.7, 1e-6);
    EXPECT_NEAR(sound.back()["effects"].get<double>(), 0.9, 1e-6);

    // The music toggle still mutes all seven, and leaves the volumes for when it unmutes.
    w.Press("MusicOff");
    EXPECT_TRUE(SoundFxManager::instance->gameMusic->mute);
    for (AudioSource* a : Effects()) EXPECT_TRUE(a->mute) << a->clip;
    EXPECT_FLOAT_EQ(SoundFxManager::instance->gameMusic->volume, 0.7f);

    for (const char* toggle : {"ReducedMotionButton", "HighContrastButton", "LeftHandedButton"}) {
        EXPECT_EQ(LabelOf(w, toggle), "Off");
        w.Press(toggle);
        EXPECT_EQ(LabelOf(w, toggle), "On");
    }
    // The labels alone could change without the setting behind them, so the settings in force are
    // checked too.
    const Comfort& c = CurrentComfort();
    EXPECT_TRUE(c.reducedMotion && c.highContrast && c.leftHanded);
    // The button cycles: from 100% to 125%, then 150%, and the third press wraps round to 100%.
    for (const char* size : {"125%", "150%", "100%"}) {
        w.Press("TextSizeButton");
        EXPECT_EQ(LabelOf(w, "TextSizeButton"), size);
    }
    w.Press("OptionsCloseButton");
    // The panel stays active while its exit plays, so it counts as hidden only after the wait.
    w.h.RunFor(0.6);
    EXPECT_FALSE(w.Shown("optionsPanel"));
    EXPECT_TRUE(w.Shown("settingsPanel")) << "back on the settings panel it came from";
}

TEST(ComfortMenu, WithReducedMotionPanelsFadeInPlaceInsteadOfPopping) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        MenuWorld w;
        // Written before Load, so the scene comes up with the setting already stored and no button
        // has to be pressed for it.
        keys::ReducedMotion.Write(w.h.prefs(), reduced ? 1 : 0);
        w.Load();
        w.Press("SettingsButton");
        w.h.Step(3);  // a twentieth of a second into the 0.25 s entrance
        // The lookup includes inactive objects and the reference is kept, so the same panel can
        // still be read after it has closed.
        GameObject& panel = *w.Object("settingsPanel");
        const float scale = panel.transform().localScale().x;
        const float opacity = panel.GetComponent<Widget>()->opacity;
        if (reduced) {
            EXPECT_FLOAT_EQ(scale, 1.0f) << "whole size from the start";
            EXPECT_GT(opacity, 0.0f);
            // Strictly between 0 and 1 proves a fade under way; a panel that simply appeared would
            // already be at 1.
            EXPECT_LT(opacity, 1.0f) << "on its way in";
        } else {
            EXPECT_LT(scale, 0.9f) << "growing";
            EXPECT_FLOAT_EQ(opacity, 1.0f);
        }
        // Well past the entrance, both kinds of motion must end in the same state: whole size and
        // fully opaque.
        w.h.RunFor(0.5);
        EXPECT_FLOAT_EQ(panel.transform().localScale().x, 1.0f);
        EXPECT_FLOAT_EQ(panel.GetComponent<Widget>()->opacity, 1.0f);
        const auto entrances = w.Events("entrance");
        ASSERT_FALSE(entrances.empty());
        EXPECT_EQ(entrances.back()["panel"], "settingsPanel");
        EXPECT_EQ(entrances.back()["motion"], reduced ? "fade" : "scale");

        w.Press("SettingsCloseButton");
        // Nine frames of a sixtieth are 0.15 s, part of the way through the exit.
        w.h.Step(9);
        if (reduced) {
            EXPECT_FLOAT_EQ(panel.transform().localScale().x, 1.0f) << "it stays where it is";
            EXPECT_LT(panel.GetComponent<Widget>()->opacity, 1.0f) << "fading out";
        } else {
            // The distance from 1 is taken in either direction, so an easing that swells a little
            // before it shrinks passes too.
            EXPECT_GT(std::abs(panel.transform().localScale().x - 1.0f), 0.01f) << "shrinking";
        }
        w.h.RunFor(0.6);
        EXPECT_FALSE(w.Shown("settingsPanel"));
        // A fade ends near zero opacity. If that were left on the hidden panel, an entrance that
        // only scales would bring it back invisible.
        EXPECT_FLOAT_EQ(panel.GetComponent<Widget>()->opacity, 1.0f)
            << "whole again for its next showing";
    }
}

TEST(ComfortMenu, ATextSizeChosenOnTheOpenPanelLaysItOutAtOnce) {
    MenuWorld w;
    w.Load();
    OpenOptions(w);
    auto& panel = *w.Object("optionsPanel")->GetComponent<Widget>();
    auto& title = *w.Object("OptionsTitle")->GetComponent<Text>();
    // Copies taken before the press; panel and title are references and will show the new values
    // after it.
    const glm::vec2 size = panel.size;
    const float font = title.fontSize;
    w.Press("TextSizeButton");
    EXPECT_FLOAT_EQ(title.fontSize, font * 1.25f);
    // The height follows the text scale exactly, while the width is only required to grow.
    EXPECT_FLOAT_EQ(panel.size.y, size.y * 1.25f);
    EXPECT_GT(panel.size.x, size.x);
    // The settings panel under it, hidden meanwhile, takes the new size when it shows again.
    w.Press("OptionsCloseButton");
    w.h.RunFor(0.6);
    // The title is 44 at 100%, so 125% makes it 55.
    EXPECT_FLOAT_EQ(w.Object("SettingsTitle")->GetComponent<Text>()->fontSize, 44.0f * 1.25f);
    w.Press("SettingsCloseButton");
    w.h.RunFor(0.6);
    w.Press("TipsButton");
    // This panel has not been open before in this test, and it has the new size as soon as it is
    // pressed open, with no frame run in between.
    EXPECT_FLOAT_EQ(w.Object("TipsTitle")->GetComponent<Text>()->fontSize, 44.0f * 1.25f);
    EXPECT_FLOAT_EQ(w.Object("tipsPanel")->GetComponent<TextSizeLayout>()->appliedScale(), 1.25f);
}

TEST(ComfortMenu, TheControlsPageRemapsAKeyToTheNextKeyPressed) {
    MenuWorld w;
    w.Load();
    w.Press("TipsButton");
    w.h.RunFor(0.5);
    EXPECT_TRUE(w.Shown("tipsPage"));
    EXPECT_FALSE(w.Shown("controlsPage"));
    w.Press("ControlsButton");
    // The pages swap within the press itself, so no wait is needed here, unlike for a panel.
    EXPECT_TRUE(w.Shown("controlsPage"));
    EXPECT_FALSE(w.Shown("tipsPage"));
    EXPECT_EQ(w.TextOf("TipsTitle"), "Controls");
    // The first name is the key that can be remapped; Up is a fixed second key and stays in the
    // label after the remap below.
    EXPECT_EQ(LabelOf(w, "KeyJump"), "W / Up");
    EXPECT_NE(w.TextOf("ControlsEscape").find("Esc quits"), std::string::npos);

    w.Press("KeyJump");
    EXPECT_EQ(LabelOf(w, "KeyJump"), "...");
    // Enter is refused because it has a fixed job, and the refusal does not end the wait: the next
    // key still counts.
    PressKey(w.h, Key::Enter);
    EXPECT_NE(w.TextOf("ControlsPrompt").find("enter keeps its own job"), std::string::npos);
    EXPECT_EQ(LabelOf(w, "KeyJump"), "...") << "still waiting";
    PressKey(w.h, Key::Space);  // the hoverboard's: the two swap
    EXPECT_EQ(LabelOf(w, "KeyJump"), "Space / Up");
    // Jump takes Space and the hoverboard gets Jump's old W, so neither action is left without a
    // key and no key serves both.
    EXPECT_EQ(LabelOf(w, "KeyHoverboard"), "W");
    EXPECT_EQ(w.h.prefs().GetString("settings.keyJump"), "space");
    EXPECT_EQ(w.h.prefs().GetString("settings.keyHoverboard"), "w");
    ASSERT_FALSE(w.Events("comfort").empty());
    EXPECT_EQ(w.Events("comfort").back()["keyJump"], "space");

    // A second click gives up; a key pressed then changes nothing.
    w.Press("KeyRoll");
    w.Press("KeyRoll");
    PressKey(w.h, Key::J);
    EXPECT_EQ(LabelOf(w, "KeyRoll"), "S / Down");
    // Closing the panel gives up too, and it opens on its tips again.
    w.Press("KeyLeft");
    w.Press("TipsOKButton");
    w.h.RunFor(0.6);
    PressKey(w.h, Key::J);
    // Had the wait outlived the panel, J would now be the key for Left. The bindings are read
    // directly, as the page is closed.
    EXPECT_EQ(CurrentComfort().bindings.KeyOf(Action::Left), Key::A);
    w.Press("TipsButton");
    EXPECT_TRUE(w.Shown("tipsPage"));
    EXPECT_EQ(w.TextOf("TipsTitle"), "Tips");
}

TEST(ComfortMenu, TheFirstLaunchSaysOnceThatEscapeQuits) {
    MenuWorld first;
    first.Load();
    first.h.Step();
    ASSERT_TRUE(first.Shown("firstRunTip"));
    EXPECT_NE(first.TextOf("firstRunTipText").find("Esc quits the game"), std::string::npos);
    EXPECT_NE(first.TextOf("firstRunTipText").find("press P"), std::string::npos);
    // The flag is stored once the tip is up, before OK is pressed, so a player who quits with Esc
    // at that point has still had the one showing.
    EXPECT_EQ(first.h.prefs().GetInt("settings.escapeTipShown"), 1);
    first.Press("FirstRunTipOK");
    EXPECT_FALSE(first.Shown("firstRunTip"));

    MenuWorld later;
    // Stands in for the earlier launch, and must be there before Load for the scene to find it.
    later.h.prefs().SetInt("settings.escapeTipShown", 1);
    later.Load();
    later.h.Step();
    EXPECT_FALSE(later.Shown("firstRunTip"));
}

// The tip speaks only of what the player has: a page cannot quit, and a touch screen has no keys.
TEST(ComfortMenu, TheFirstRunTipNamesTheKeysTheHostHas) {
    struct Case {
        const char* host;
        Engine::Host traits;
        std::vector<std::string> says;
        std::vector<std::string> never;
    };
    // Default traits describe the desktop, where canQuit is true. The searches are case-sensitive,
    // and "P " has its space so that it matches the key's name standing as a word.
    const Case cases[] = {
        {"desktop", {}, {"Esc quits the game", "press P", "gamepad", "II button"}, {}},
        {"page with keys", {.canQuit = false}, {"Esc or P", "II button"}, {"quits", "gamepad"}},
        {"touch screen",
         {.canQuit = false, .touchScreen = true},
         {"tap the II"},
         {"Esc", "P ", "press", "gamepad", "quits"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        MenuWorld w;
        // The host is set before Load so that the menu's texts are made for it.
        w.h.engine().SetHost(c.traits);
        w.Load();
        w.h.Step();
        ASSERT_TRUE(w.Shown("firstRunTip"));
        const std::string text = w.TextOf("firstRunTipText");
        for (const auto& part : c.says) EXPECT_NE(text.find(part), std::string::npos) << text;
        for (const auto& part : c.never) EXPECT_EQ(text.find(part), std::string::npos) << text;
        // So does the Controls page.
        const std::string escape = w.TextOf("ControlsEscape");
        // The Controls page is still hidden here; TextOf finds inactive objects too, so it need
        // not be opened.
        EXPECT_EQ(escape, c.traits.canQuit ? "Esc quits the game at once." : "Esc pauses a run.");
    }
}

}  // namespace
}  // namespace dl
