// The main menu: its start-up, play and the countdown, the settings and tips panels, the sounds
// of the buttons, the store links and the popups the run borrows.
#include <gtest/gtest.h>

#include <map>

#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "core/sound_fx_manager.hpp"
#include "menus/menu_world.hpp"
#include "platform/animator.hpp"
#include "platform/services/url_opener.hpp"
#include "platform/tween.hpp"

namespace dl {
namespace {

using test::MenuWorld;

// The music and the six effects together, for the mute checks. The list is read anew on each call,
// so after ReloadScene a test looks at the sources of the instance then in force and not at
// pointers from the old scene.
std::vector<AudioSource*> SevenSources() {
    const SoundFxManager* fx = SoundFxManager::instance;
    return {fx->gameMusic,     fx->buttonTapSound, fx->jumpSound, fx->coinCollectSound,
            fx->gameOverSound, fx->whopSound,      fx->hoverSound};
}

TEST(MainMenu, FreshInstallShowsEmptyCountersThreeHoverboardsAndTheFirstCharacterWaving) {
    MenuWorld w;
    w.Load();
    // Coins and gems are padded to two digits, unlike the boosts checked further down.
    for (const char* name : {"MenuCoins", "MenuGems"}) EXPECT_EQ(w.TextOf(name), "00") << name;
    // The first start's gift wrote one of each boost before the menu read them.
    w.h.prefs().SetInt("Jetpacks", 0);
    // A negative count in the store must be shown as 0.
    w.h.prefs().SetInt("Magnets", -4);
    w.h.prefs().SetInt("Hover Board", 0);
    // The labels do not follow the store by themselves, so the changed counts have to be read in
    // again.
    w.menu().UpdateAllBoosts();
    for (const char* name : {"MenuHoverboards", "MenuJetpacks", "MenuMagnets"})
        EXPECT_EQ(w.TextOf(name), "0") << name << ": one digit, never negative";
    EXPECT_TRUE(w.Shown("MainPanel"));
    EXPECT_FALSE(w.Shown("settingsPanel"));
    EXPECT_FALSE(w.Shown("tipsPanel"));
    EXPECT_EQ(MainMenuController::_index, 0);
    EXPECT_EQ(CharacterManager::currentSelectedPlayer, 0);
    ASSERT_TRUE(w.Shown("MenuCharacter0"));
    EXPECT_EQ(w.Object("MenuCharacter0")->GetComponent<Animator>()->currentState(), "wave");
    // The other seven menu figures stay hidden.
    for (int i = 1; i < 8; ++i) EXPECT_FALSE(w.Shown("MenuCharacter" + std::to_string(i)));
    EXPECT_TRUE(w.Shown("Character0")) << "the run model under the runner";
}

TEST(MainMenu, HoverCountIsThreeWhenTheStoreHasNoHoverboardKey) {
    MenuWorld w;
    // With the gift marked as given, start-up does not write "Hover Board", so the key is really
    // missing when the count is read.
    w.h.prefs().SetInt("FirstTimeBoostsGiven", 1);  // no first-start gift either
    w.Load();
    EXPECT_FALSE(w.h.prefs().HasKey("Hover Board"));
    // A missing key counts as 3, whereas the stored 0 in the test above is shown as 0.
    EXPECT_EQ(w.menu().HoverCount, 3);
}

TEST(MainMenu, PlayCountsThreeTwoOneInRealTimeThenTheRunStartsOnTheRunCamera) {
    MenuWorld w;
    w.Load();
    EXPECT_TRUE(w.Shown("MainMenuCamera"));
    EXPECT_FALSE(w.Shown("Main Camera"));
    w.Press("PlayButton");
    EXPECT_FALSE(w.Shown("MainPanel"));
    EXPECT_FALSE(w.Shown("MainMenuCamera"));
    ASSERT_TRUE(w.Shown("Main Camera"));
    EXPECT_TRUE(w.Shown("countDown"));
    // A slow game clock does not slow the countdown.
    w.h.engine().time().SetTimeScale(0.25f);
    const double pressed = w.h.engine().time().realtimeSinceStartup();
    std::map<std::string, double> firstSeen;
    // The limit of 3 s ends the loop if the run does not start. At quarter speed a countdown kept
    // in game time would need 8.4 s and fail here instead of hanging.
    while (Game::gameState != GameState::Playing &&
           w.h.engine().time().realtimeSinceStartup() - pressed < 3.0) {
        // Read before the frame is stepped, so that "3" is recorded at 0.0.
        const std::string digit = w.TextOf("countDown");
        // Just the first sighting of a text is stored; later frames with the same digit must not
        // move its time.
        if (!firstSeen.contains(digit))
            firstSeen[digit] = w.h.engine().time().realtimeSinceStartup() - pressed;
        w.h.Step();
    }
    const double playing = w.h.engine().time().realtimeSinceStartup() - pressed;
    // This has to come before the lookups below, since operator[] on a map inserts a missing key
    // and would report 0 for a digit that was not shown.
    ASSERT_EQ(firstSeen.size(), 3u);
    EXPECT_NEAR(firstSeen["3"], 0.0, 1e-9);
    // Each digit stands for 0.7 s, so the changes come at 0.7 and 1.4 s and the run starts at 2.1
    // s, all within one frame.
    EXPECT_NEAR(firstSeen["2"], 0.7, 1.0 / 60 + 1e-6);
    EXPECT_NEAR(firstSeen["1"], 1.4, 1.0 / 60 + 1e-6);
    EXPECT_NEAR(playing, 2.1, 1.0 / 60 + 1e-6);
    EXPECT_EQ(Game::gameState.get(), GameState::Playing);
    EXPECT_FALSE(w.Shown("countDown"));
    EXPECT_EQ(w.Object("Character0")->GetComponent<Animator>()->currentState(), "Run");
    const auto started = w.Events("analytics");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0]["param"], "Started");
    EXPECT_EQ(started[0]["value"], "Level1");
}

TEST(MainMenu, PlayOutsideTheMenuStateOnlyHidesThePanelAndReports) {
    MenuWorld w;
    w.Load();
    // Forced from outside, so onPlayClick meets a state other than the menu's.
    Game::gameState = GameState::Pause;
    w.menu().onPlayClick();
    EXPECT_FALSE(w.Shown("MainPanel"));
    EXPECT_TRUE(w.Shown("MainMenuCamera")) << "the camera is not touched";
    EXPECT_FALSE(w.Shown("countDown"));
    // Longer than the 2.1 s countdown, so one started by mistake would have changed the state by
    // now.
    w.h.RunFor(3.0);
    EXPECT_EQ(Game::gameState.get(), GameState::Pause) << "no countdown started the run";
    bool interstitial = false;
    // One matching event among the ads is enough, whatever else was logged.
    for (auto& e : w.Events("ad"))
        interstitial |= e["op"] == "SHOW_INTERTITIAL" && e["placement"] == "loading 1";
    EXPECT_TRUE(interstitial);
    // The start is reported even though no run begins.
    EXPECT_EQ(w.Events("analytics").size(), 1u);
}

TEST(MainMenu, MusicToggleStoresTheChoiceAndEverySourceFollows) {
    MenuWorld w;
    w.Load();
    // activeSelf is read because the settings panel holding these buttons is still closed; once it
    // is open, the checks below can use Shown.
    EXPECT_TRUE(w.Object("MusicOff")->activeSelf()) << "sound is on: the button to switch it off";
    EXPECT_FALSE(w.Object("MusicOn")->activeSelf());
    w.Press("OnSettingsClicked");
    w.Press("MusicOff");
    EXPECT_EQ(w.h.prefs().GetInt("isMute"), 1);
    for (AudioSource* a : SevenSources()) EXPECT_TRUE(a->mute) << a->clip;
    EXPECT_TRUE(w.Shown("MusicOn"));
    EXPECT_FALSE(w.Shown("MusicOff"));
    // The button that was swapped out is locked as well as hidden.
    EXPECT_FALSE(w.ButtonNamed("MusicOff").interactable);
    w.Press("MusicOn");
    EXPECT_EQ(w.h.prefs().GetInt("isMute"), 0);
    for (AudioSource* a : SevenSources()) EXPECT_FALSE(a->mute) << a->clip;

    // Stored off: the next start-up shows the switch-on button and silences everything.
    w.Press("MusicOff");
    // The preferences outlive the reload, so start-up finds isMute at 1 and must apply it without
    // a click.
    w.h.engine().ReloadScene();
    w.h.Step(3);
    EXPECT_TRUE(w.Object("MusicOn")->activeSelf());
    EXPECT_FALSE(w.Object("MusicOff")->activeSelf());
    for (AudioSource* a : SevenSources()) EXPECT_TRUE(a->mute) << a->clip;
}

TEST(MainMenu, AStoredMuteOtherThanZeroOrOneLeavesTheButtonsAsBuilt) {
    MenuWorld w;
    // Stored before Load, so start-up meets a value that is neither on nor off.
    w.h.prefs().SetInt("isMute", 7);
    w.Load();
    // Both buttons are active here, where a stored 0 or 1 would leave one of them hidden.
    EXPECT_TRUE(w.Object("MusicOn")->activeSelf());
    EXPECT_TRUE(w.Object("MusicOff")->activeSelf());
}

TEST(MainMenu, EveryButtonPressPlaysTheTapSound) {
    MenuWorld w;
    w.Load();
    AudioSource* tap = SoundFxManager::instance->buttonTapSound;
    // The count so far is the baseline. Raising it inside each check demands exactly one more play
    // per press, so a double tap fails just like a silent one.
    int plays = tap->playCount();
    // The order matters: a panel has to be opened before its own buttons can be pressed, and
    // PlayButton comes last because it hides the main panel.
    for (const char* name :
         {"SettingsButton", "SettingsCloseButton", "TipsButton", "TipsOKButton", "CharactersButton",
          "ForwardButton", "CloseSelectionButton", "PlayButton"}) {
        w.Press(name);
        EXPECT_EQ(tap->playCount(), ++plays) << name;
        // Lets a closing panel finish, which also frees PlayButton, locked until half a second
        // after the settings close.
        w.h.RunFor(0.6);
    }
    // The in-run interface's buttons too.
    w.h.RunFor(2.0);
    // 2.6 s have passed since PlayButton, more than the 2.1 s countdown, so the run is on and can
    // be paused.
    w.Press("onPauseClicked");
    EXPECT_EQ(tap->playCount(), ++plays) << "pause";
    // A refused press plays nothing.
    EXPECT_TRUE(PressButton(w.h.engine(), "PlayButton"));
    EXPECT_EQ(tap->playCount(), plays);
}

TEST(MainMenu, SettingsLockTheTapButtonUntilHalfASecondOfGameTimeAfterClosing) {
    MenuWorld w;
    w.Load();
    w.Press("OnSettingsClicked");
    EXPECT_TRUE(w.Shown("settingsPanel"));
    EXPECT_FALSE(w.ButtonNamed("PlayButton").interactable);
    w.Press("OnCloseClicked");
    // This check at 0.45 s and the one at 0.55 s lie on either side of the half second.
    w.h.RunFor(0.45);
    EXPECT_FALSE(w.ButtonNamed("PlayButton").interactable) << "still closing";
    EXPECT_TRUE(w.Shown("settingsPanel"));
    w.h.RunFor(0.1);
    EXPECT_TRUE(w.ButtonNamed("PlayButton").interactable);
    EXPECT_FALSE(w.Shown("settingsPanel"));
}

TEST(MainMenu, TheTypedNameIsShownAfterDoneAndGoneAfterAReload) {
    MenuWorld w;
    w.Load();
    w.Press("SettingsButton");
    EXPECT_FALSE(w.Shown("playerName"));
    w.Press("EditButton");
    EXPECT_TRUE(w.Shown("playerName"));
    EXPECT_TRUE(w.Shown("DoneButton"));
    EXPECT_FALSE(w.Shown("EditButton"));
    auto* field = w.Object("playerName")->GetComponent<InputField>();
    EXPECT_TRUE(field->isFocused()) << "ready to type";
    // Typed text, a control character dropped, backspace, and the field's limit.
    w.h.engine().BeginFrame(test::Harness::kFrame);
    // The ë takes two bytes in UTF-8 but is one character; the bell must be dropped without
    // harming the bytes next to it.
    w.h.engine().input().AddText("Zo\x07\xC3\xABy");  // "Zoëy" with a bell in it
    w.h.engine().RunFrame();
    w.h.engine().BeginFrame(test::Harness::kFrame);
    // Sent in a frame of its own, so it acts on the text already entered and takes off the "y".
    w.h.engine().input().KeyDown(Key::Backspace);
    w.h.engine().RunFrame();
    EXPECT_EQ(field->text, "Zo\xC3\xAB");
    w.h.engine().BeginFrame(test::Harness::kFrame);
    w.h.engine().input().AddText(" the Fox Jumps over");
    w.h.engine().RunFrame();
    // The limit counts characters and not bytes: with the two-byte ë this text is 15 bytes long.
    EXPECT_EQ(field->text, "Zo\xC3\xAB the Fox Ju") << "14 characters at most";
    w.Press("DoneButton");
    EXPECT_EQ(w.TextOf("Name"), "Zo\xC3\xAB the Fox Ju");
    EXPECT_FALSE(w.Shown("playerName"));
    EXPECT_TRUE(w.Shown("EditButton"));
    // Goes through the recorded store events too, so a name written under whatever key would be
    // noticed.
    for (const auto& e : w.Events("store")) EXPECT_NE(e["value"], "Zo\xC3\xAB the Fox Ju");

    w.h.engine().ReloadScene();
    w.h.Step(3);
    EXPECT_EQ(w.TextOf("Name"), "Player") << "shown only, never stored";
}

TEST(MainMenu, TipsOpenAndCloseHalfASecondAfterOk) {
    MenuWorld w;
    w.Load();
    w.Press("tips");
    EXPECT_TRUE(w.Shown("tipsPanel"));
    // The tip must have its text as soon as the panel opens.
    EXPECT_FALSE(w.TextOf("Tip0").empty());
    w.Press("onTipsOK");
    w.h.RunFor(0.45);
    EXPECT_TRUE(w.Shown("tipsPanel"));
    w.h.RunFor(0.1);
    EXPECT_FALSE(w.Shown("tipsPanel"));
}

TEST(MainMenu, StoreLinksOpenTheAddressesOfTheSceneDataThroughTheOpener) {
    MenuWorld w;
    w.Load();
    w.Press("RateButton");
    w.Press("MoreAppsButton");
    // The cast to a reference throws if the opener is of another type, so the test fails instead
    // of reading a wrong object.
    const auto& opened = dynamic_cast<services::RecordingUrlOpener&>(w.svc->urls()).opened();
    const data::MenuData d = test::GameData().menus;
    // An ASSERT, as both entries are indexed next; they come in the order of the presses.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], d.storePage);
    EXPECT_EQ(opened[1], d.developerPage);
    const auto urls = w.Events("url");
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0]["url"], d.storePage);
}

TEST(MainMenu, PopupsWaitHalfARealSecondWhateverTheTimeScale) {
    MenuWorld w;
    w.Load();
    GameObject* popup = w.Object("rewardedNotAvailablePopup");
    ASSERT_NE(popup, nullptr);
    // At the paused time scale a wait in game time would not end within the test.
    w.h.engine().time().SetTimeScale(GameManager::kPausedTimeScale);
    w.menu().PopupEnable(popup);
    EXPECT_TRUE(popup->activeSelf()) << "shown at once";
    auto* tween = popup->GetComponent<Tween>();
    w.h.RunFor(0.45);
    EXPECT_FALSE(tween->playing()) << "its entrance waits";
    w.h.RunFor(0.1);
    // Either sign will do, because a tween still has progress 0 on the frame it starts.
    EXPECT_TRUE(tween->playing() || tween->progress() > 0.0);
    // Time for the entrance to finish, so the closing below is measured by itself.
    w.h.RunFor(1.0);
    w.menu().PopupDisable(popup);
    w.h.RunFor(0.45);
    // The popup stays active through the wait and is switched off just after half a second, again
    // in real time.
    EXPECT_TRUE(popup->activeSelf());
    w.h.RunFor(0.1);
    EXPECT_FALSE(popup->activeSelf());
}

}  // namespace
}  // namespace dl
