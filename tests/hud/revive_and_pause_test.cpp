/*
 * Plays runs in the built play scene through a crash, the revive offer, pause, resume and a
 * restart, and checks the game state, the panels on screen and the stored balances along the way.
 * The fixture stores the starting balances, loads the scene and starts a run; a test then makes a
 * crash or presses a button and moves the clock on itself, so an event can be pinned down by
 * checking just before and just after it is due. Balances are read back from the preferences
 * store, which the scene's own objects write to, and the scene's singletons can be used only once
 * a scene is loaded.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <string>

#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "core/stored_keys.hpp"
#include "hud/ui_controller.hpp"
#include "menus/main_menu_controller.hpp"
#include "platform/services/platform_services.hpp"
#include "platform/ui.hpp"
#include "powerups/player_power_manager.hpp"
#include "runner/game_play_gui.hpp"
#include "runner/player_collision_detector.hpp"
#include "runner/player_script.hpp"
#include "scenes/play_links.hpp"
#include "scenes/play_scene.hpp"
#include "scenes/scene_data.hpp"
#include "support/harness.hpp"
#include "support/play_scene.hpp"
#include "support/tags.hpp"
#include "track/block_script.hpp"
#include "track/gem_generator.hpp"
#include "track/item_type.hpp"

namespace dl {
namespace {

using test::Harness;

// The play scene's links with the rewarded video under the test's control.
struct VideoLinks : scenes::PlayLinks {
    using PlayLinks::PlayLinks;
    bool available = false;
    bool requested = false;
    // Answers from the flag, so a test decides whether a player without gems is offered a video or
    // the "not available" popup.
    [[nodiscard]] bool RewardedVideoAvailable() const override { return available; }
    // Only notes the request and never reports a video as watched, so whatever follows in a test
    // comes from the caller and not from a reward.
    void CallRewardedAd() override { requested = true; }
};

// Adds to the play scene fixture a run without track, a crash on demand and lookups by widget
// name. Load comes first in a test: Crash, Video and the lookups use objects of the loaded scene.
struct FlowFixture : test::PlaySceneFixture {
    // Stores the balances before LoadScene because the scene reads them as it starts. It
    // overwrites "gemsCount" and "Coins", so a test that wants other values there must write them
    // after this call.
    void Load(int storedGems) {
        h.prefs().SetInt("gemsCount", storedGems);
        h.prefs().SetInt("Coins", 100);
        LoadScene();
        // With the track switched off before play starts, no obstacle on it can end the run, and a
        // crash happens only when the test makes one.
        if (GameObject* blocks = h.engine().Find("All Blocks")) blocks->SetActive(false);
        Play();
        h.RunFor(1.0);
    }
    GameObject* Ui(const char* name) {
        return h.engine().Find("UIController")->FindDescendant(name);
    }
    // Asks for activeInHierarchy, so a widget under a hidden panel counts as hidden even if it is
    // active itself. A name that is not found counts as not shown.
    bool Shown(const char* name) { return Ui(name) && Ui(name)->activeInHierarchy(); }
    // The runner hits an obstacle group in front of it.
    GameObject& Crash() {
        // The part that is hit is a child of the group, as on the track. The group is returned so
        // that a test can check that a revive clears the parent and not just the part.
        auto& group = h.engine().CreateObject("obstacleGroup");
        auto& part = h.engine().CreateObject("car", &group);
        test::Tag(part, "Train");
        // Calls the trigger handler directly instead of waiting for the runner to reach the part,
        // so the crash falls exactly on the current game time and later times can be measured from
        // it.
        runner->GetComponent<PlayerCollisionDetector>()->OnTriggerEnter(part);
        return group;
    }
    // Looks up without a null check: the name must exist and carry a Text.
    std::string TextOf(const char* name) { return Ui(name)->GetComponent<Text>()->text(); }
    // Replaces the manager's links with ones whose video is available or not. The reference
    // returned is good for as long as the manager keeps these links.
    VideoLinks& Video(bool available) {
        auto links = std::make_unique<VideoLinks>(h.engine(), *ui, *GamePlayGUI::instance,
                                                  *GemGenerator::instance);
        links->available = available;
        // Taken before the move, which leaves the unique_ptr empty.
        VideoLinks& held = *links;
        gm->SetLinks(std::move(links));
        return held;
    }
};

TEST_F(FlowFixture, NoGemsNoVideoEndsTheRunWhenTheRingIsFullAndBanksCoinsOnce) {
    Load(0);
    Video(false);
    GamePlayGUI::instance->coinsCollected = 37;
    int coinChanges = 0;
    int lastCoins = h.prefs().GetInt("Coins");
    // Counts changes of the balance, not writes: going from 100 to 137 counts once, and writing
    // 137 again counts nothing. The key is compared first, so std::get is not tried on another
    // key's value, which may hold a different type.
    h.prefs().SetWriteListener([&](std::string_view key, const PrefValue& v) {
        if (key != "Coins" || std::get<std::int32_t>(v) == lastCoins) return;
        ++coinChanges;
        lastCoins = std::get<std::int32_t>(v);
    });
    Crash();
    const double crashAt = h.engine().time().time();
    EXPECT_TRUE(Shown("saveMe"));
    EXPECT_EQ(Game::gameState.get(), GameState::GameOver);
    h.RunFor(0.5);
    // PressButton returns nullopt when the press went through.
    ASSERT_TRUE(PressButton(h.engine(), "saveMe") == std::nullopt);
    h.RunFor(0.6);
    EXPECT_TRUE(Shown("rewardedNotAvailablePopup"));
    // The tap above bought nothing and must not stop the ring, so the end is still timed from the
    // crash. The 6 s limit turns an offer that never ends into a failed check instead of an
    // endless loop.
    double overAt = 0;
    while (!Shown("gameOverPanel") && h.engine().time().time() - crashAt < 6) h.Step();
    overAt = h.engine().time().time() - crashAt;
    EXPECT_NEAR(overAt, 3.45, 0.05);
    // 100 coins stored by Load plus the 37 collected.
    EXPECT_EQ(h.prefs().GetInt("Coins"), 137);
    EXPECT_EQ(TextOf("coin_Text"), "137");
    EXPECT_EQ(coinChanges, 1);
    h.RunFor(5.0);
    EXPECT_EQ(coinChanges, 1) << "banked once";
    EXPECT_FALSE(Shown("saveMe"));
    EXPECT_FALSE(Shown("rewardedNotAvailablePopup"));
    EXPECT_TRUE(Ui("LevelFailedCharacter0")->activeSelf());
    EXPECT_EQ(Game::gameState.get(), GameState::GameOver);
}

TEST_F(FlowFixture, GemReviveSpendsOneGemAndPlaysOnAfterTheCountdownWithTheGroupCleared) {
    Load(3);
    GameObject& group = Crash();
    EXPECT_EQ(h.prefs().GetInt("gemsCount"), 3) << "the crash saves the in-run count";
    h.RunFor(0.3);
    ASSERT_TRUE(PressButton(h.engine(), "saveMe") == std::nullopt);
    EXPECT_EQ(h.prefs().GetInt("gemsCount"), 2);
    EXPECT_EQ(GemGenerator::instance->gemsCount, 2);
    EXPECT_EQ(TextOf("GemText"), "2");
    EXPECT_EQ(TextOf("countDown"), "3");
    // 1.45 s and then 0.1 s more put the two checks at 1.45 s and 1.55 s, on either side of the
    // 1.5 s countdown.
    h.RunFor(1.45);
    EXPECT_EQ(Game::gameState.get(), GameState::GameOver);
    h.RunFor(0.1);
    EXPECT_EQ(Game::gameState.get(), GameState::Playing) << "1.5 s after the revive";
    EXPECT_FALSE(group.activeSelf());
    EXPECT_FALSE(Shown("saveMe"));
    EXPECT_TRUE(Shown("pauseButton"));
    EXPECT_FLOAT_EQ(Ui("fillParent")->GetComponent<Image>()->fillAmount, 0.0f);
    EXPECT_FLOAT_EQ(gm->saveMeDuration, 5.0f);
    // Well past the 3.45 s at which the ring would have filled, so an offer still running would
    // show the game over panel by now.
    h.RunFor(5.0);
    EXPECT_FALSE(Shown("gameOverPanel")) << "the stopped offer never ends the run";

    // After the revive the magnet lasts 12 s.
    PlayerPowerManager::instance->EnableMagnet();
    // Checked at 11.9 s and 12.1 s, on either side of the 12 s.
    h.RunFor(11.9);
    EXPECT_TRUE(PlayerPowerManager::instance->isMagnetEnabled);
    h.RunFor(0.2);
    EXPECT_FALSE(PlayerPowerManager::instance->isMagnetEnabled);
}

TEST_F(FlowFixture, VideoReviveStartsTheCountdownAtOnce) {
    Load(0);
    const VideoLinks& video = Video(true);
    Crash();
    h.RunFor(0.2);
    // With no gems stored, the video is the only way to revive.
    gm->saveMe();
    EXPECT_TRUE(video.requested);
    EXPECT_TRUE(Shown("countDown"));
    EXPECT_EQ(TextOf("countDown"), "3");
    EXPECT_FALSE(gm->OfferRunning());
    h.RunFor(1.6);
    EXPECT_EQ(Game::gameState.get(), GameState::Playing);
}

TEST_F(FlowFixture, PauseFreezesTheRunAndResumeComesBackAfterTheCountdown) {
    Load(0);
    PlayerPowerManager::instance->EnableMagnet();
    h.RunFor(1.0);
    ASSERT_TRUE(PressButton(h.engine(), "onPauseClicked") == std::nullopt);
    EXPECT_EQ(Game::gameState.get(), GameState::Pause);
    EXPECT_TRUE(Shown("pausePanel"));
    EXPECT_FALSE(Shown("Bar"));
    EXPECT_EQ(TextOf("P_Score"), TextOf("score_Text"));
    const float z = runner->transform().position().z;
    const float fill = ui->Bar->fillAmount;
    // Five seconds of pause would move the runner and drain the bar visibly if either still ran.
    h.RunFor(5.0);
    EXPECT_NEAR(runner->transform().position().z, z, 1e-3f);
    EXPECT_FLOAT_EQ(ui->Bar->fillAmount, fill);
    EXPECT_TRUE(PlayerPowerManager::instance->isMagnetEnabled);

    ASSERT_TRUE(PressButton(h.engine(), "onResumeClicked") == std::nullopt);
    // Timed on the real clock, which runs on whatever the time scale is; the scale is only checked
    // to be 1 once play is back.
    const double resumedAt = h.engine().time().realtimeSinceStartup();
    EXPECT_TRUE(Shown("Bar")) << "the magnet's bar comes back";
    while (Game::gameState != GameState::Playing &&
           h.engine().time().realtimeSinceStartup() - resumedAt < 5)
        h.Step();
    EXPECT_NEAR(h.engine().time().realtimeSinceStartup() - resumedAt, 2.1, 0.03);
    EXPECT_FLOAT_EQ(h.engine().time().timeScale(), 1.0f);
    // The panel outlasts the countdown: play returns about 2.1 s after the press, and the panel
    // goes 0.5 s later, at about 2.6 s.
    EXPECT_TRUE(Shown("pausePanel"));
    const double playingAt = h.engine().time().realtimeSinceStartup();
    while (Shown("pausePanel") && h.engine().time().realtimeSinceStartup() - playingAt < 2)
        h.Step();
    EXPECT_NEAR(h.engine().time().realtimeSinceStartup() - playingAt, 0.5, 0.04)
        << "hidden 0.5 s after play resumes";
}

// The pause button is back during the resume countdown; a pause pressed then holds the run until
// Resume is pressed again, with the HUD and its pause button back only then.
TEST_F(FlowFixture, APauseDuringTheResumeCountdownHoldsTheRunUntilResume) {
    Load(0);
    ASSERT_TRUE(PressButton(h.engine(), "onPauseClicked") == std::nullopt);
    ASSERT_TRUE(PressButton(h.engine(), "onResumeClicked") == std::nullopt);
    h.RunFor(0.7);
    ASSERT_TRUE(PressButton(h.engine(), "onPauseClicked") == std::nullopt);
    // The first countdown had about 1.4 s left when it was interrupted, so 5 s would let it finish
    // and restart the run if the second pause had not stopped it.
    h.RunFor(5.0);
    EXPECT_EQ(Game::gameState.get(), GameState::Pause);
    EXPECT_TRUE(Shown("pausePanel"));
    EXPECT_FALSE(Shown("countDown")) << "no countdown runs over the pause panel";
    EXPECT_FALSE(Shown("pauseButton"));

    ASSERT_TRUE(PressButton(h.engine(), "onResumeClicked") == std::nullopt);
    const double resumedAt = h.engine().time().realtimeSinceStartup();
    while (Game::gameState != GameState::Playing &&
           h.engine().time().realtimeSinceStartup() - resumedAt < 5)
        h.Step();
    EXPECT_NEAR(h.engine().time().realtimeSinceStartup() - resumedAt, 2.1, 0.03)
        << "the second countdown is a whole one";
    // Longer than the 0.5 s the pause panel stays up after play resumes.
    h.RunFor(1.0);
    EXPECT_FALSE(Shown("pausePanel"));
    EXPECT_TRUE(Shown("pauseButton"));
    EXPECT_TRUE(Shown("score_Text"));
}

// Switching away during the resume countdown pauses the run, as it does mid-run.
TEST_F(FlowFixture, LosingTheFocusDuringTheResumeCountdownPausesTheRun) {
    Load(0);
    services::PlatformServices* svc = services::Find(h.engine());
    ASSERT_NE(svc, nullptr);
    ASSERT_TRUE(PressButton(h.engine(), "onPauseClicked") == std::nullopt);
    ASSERT_TRUE(PressButton(h.engine(), "onResumeClicked") == std::nullopt);
    h.RunFor(0.7);
    // Tells the focus service directly, 0.7 s into the 2.1 s countdown, so the run has not started
    // again yet.
    svc->focus().OnApplicationFocus(false);
    h.RunFor(5.0);
    EXPECT_EQ(Game::gameState.get(), GameState::Pause);
    EXPECT_TRUE(Shown("pausePanel"));
    svc->focus().OnApplicationFocus(true);
    h.RunFor(5.0);
    EXPECT_EQ(Game::gameState.get(), GameState::Pause) << "coming back shows the pause panel";
}

TEST_F(FlowFixture, HomeAndRestartEachLeadBackToAPlayableScene) {
    Load(0);
    ASSERT_TRUE(PressButton(h.engine(), "onPauseClicked") == std::nullopt);
    ASSERT_TRUE(PressButton(h.engine(), "PauseHomeButton") == std::nullopt);
    // The time scale and state are reset by the press itself, before the frames that load the
    // scene; a scale left over from the pause would carry into the new scene.
    EXPECT_FLOAT_EQ(h.engine().time().timeScale(), 1.0f);
    EXPECT_EQ(Game::gameState.get(), GameState::Start);
    h.Step(3);  // the load, the loading screen, the menu's start-up
    EXPECT_EQ(h.engine().activeSceneName(), "Game Play") << "build index 1";
    // From here the test goes through the engine and the new scene's instance, not through the
    // fixture's own pointers.
    ASSERT_NE(GameManager::instance, nullptr);
    EXPECT_EQ(Game::gameState.get(), GameState::Start);
    test::PlayFromMenu(h);
    EXPECT_EQ(Game::gameState.get(), GameState::Playing);

    ASSERT_TRUE(PressButton(h.engine(), "onPauseClicked") == std::nullopt);
    ASSERT_TRUE(PressButton(h.engine(), "PauseRestartButton") == std::nullopt);
    EXPECT_FLOAT_EQ(h.engine().time().timeScale(), 1.0f);
    h.Step(2);
    EXPECT_EQ(h.engine().activeSceneName(), "Game Play") << "restart reloads the current scene";
    EXPECT_EQ(Game::gameState.get(), GameState::Start);
}

// Every key the game writes on the way through a run is one of the registry's, so a misspelt key
// cannot quietly start a new balance.
TEST_F(FlowFixture, EveryKeyWrittenDuringARunIsInTheRegistry) {
    std::set<std::string> written;
    // Set before Load so that writes made while the scene starts are noted too. The set keeps its
    // own copy of each key, as a string_view need not outlive the call.
    h.prefs().SetWriteListener(
        [&](std::string_view key, const PrefValue&) { written.emplace(key); });
    Load(3);
    PlayerPowerManager& powers = *PlayerPowerManager::instance;
    powers.OnGemsCollected();
    for (auto start : {&PlayerPowerManager::EnableMagnet, &PlayerPowerManager::EnableJetPack,
                       &PlayerPowerManager::EnableMultiplier, &PlayerPowerManager::EnableInverso,
                       &PlayerPowerManager::EnableJump})
        (powers.*start)();
    h.RunFor(8.0);
    powers.StartCoroutine(powers.EnableHoverBoat());
    // One coin short of the bonus, so the next coin wins a hoverboard and writes its balance.
    GamePlayGUI::instance->coinsCollected = GamePlayGUI::kHoverboardBonusAt - 1;
    GamePlayGUI::instance->OnCoinCollected();
    ASSERT_TRUE(PressButton(h.engine(), "onPauseClicked") == std::nullopt);
    ASSERT_TRUE(PressButton(h.engine(), "onResumeClicked") == std::nullopt);
    h.RunFor(20.0);
    Crash();
    h.RunFor(0.3);
    gm->saveMe();
    h.RunFor(3.0);
    Crash();
    // The first crash was revived; this one is left alone for longer than the 3.45 s offer, so the
    // run ends and banks its coins.
    h.RunFor(5.0);
    ASSERT_TRUE(Shown("gameOverPanel"));

    // Makes sure the run really reached these writes; the registry check below would pass on an
    // empty set.
    for (const char* key : {"gemsCount", "Coins", "Best Score", "Hover Board", "Jetpacks"})
        EXPECT_TRUE(written.count(key)) << key << " was expected to be written";
    for (const std::string& key : written)
        EXPECT_TRUE(FindStoredKey(key).has_value()) << "\"" << key << "\" is not in the registry";
    // Checks what the store holds at the end as well as what the listener heard.
    for (const PrefEntry& e : h.prefs().Dump())
        EXPECT_TRUE(FindStoredKey(e.key).has_value()) << "\"" << e.key << "\" is stored";
}

// The ring's steps are due at fixed game times after the crash, so the offer lasts 3.45 s whatever
// the frame rate (it used to round every 0.05 s wait up to whole frames: 4.6 s at 30 fps).
struct RingAtFrameRate : FlowFixture, ::testing::WithParamInterface<int> {};

TEST_P(RingAtFrameRate, LastsTheSame) {
    Load(0);
    Video(false);
    const double dt = 1.0 / GetParam();
    Crash();
    const double crashAt = h.engine().time().time();
    while (!Shown("gameOverPanel") && h.engine().time().time() - crashAt < 8) h.Step(1, dt);
    const double lasted = h.engine().time().time() - crashAt;
    // At most one frame late over the whole ring, not one per step. At 24 fps a frame is 0.0417 s,
    // so the end falls on the 83rd frame, at about 3.458 s.
    EXPECT_GE(lasted, 3.45 - 1e-6);
    EXPECT_LT(lasted, 3.45 + dt + 1e-6);
}

// The name generator makes the frame rate the last part of the test's name, so a failure shows
// which rate broke.
INSTANTIATE_TEST_SUITE_P(Fps, RingAtFrameRate, ::testing::Values(24, 30, 50, 60, 144),
                         [](const auto& info) { return std::to_string(info.param); });

TEST_F(FlowFixture, ASecondReviveTapOrATapAfterTheEndDoesNothing) {
    Load(3);
    Crash();
    h.RunFor(0.3);
    gm->saveMe();
    h.RunFor(0.1);
    gm->saveMe();
    EXPECT_EQ(h.prefs().GetInt("gemsCount"), 2) << "one gem for one revive";
    EXPECT_FALSE(gm->OfferOpen());
    h.RunFor(1.6);
    EXPECT_EQ(Game::gameState.get(), GameState::Playing);

    // A crash whose ring fills, then a tap while the offer panel is still closing.
    Crash();
    while (!Shown("gameOverPanel")) h.Step();
    const int coins = h.prefs().GetInt("Coins");
    // Two gems are left, so a gem revive could be paid for; the second call tries the way back in
    // after a video. Either would have the run playing again within the 3 s that follow.
    gm->saveMe();
    gm->SaveMeAfterRewardRevive();
    h.RunFor(3.0);
    EXPECT_EQ(Game::gameState.get(), GameState::GameOver);
    EXPECT_EQ(h.prefs().GetInt("gemsCount"), 2);
    EXPECT_EQ(h.prefs().GetInt("Coins"), coins) << "banked once";
}

// A gem revive in a train's lane clears the whole train, not just the car that was hit: the next
// car would end the run again right after the countdown.
TEST_F(FlowFixture, AReviveClearsTheWholeTrainTheRunnerCrashedInto) {
    Load(3);
    // Made outside "All Blocks", which Load switched off, so this block is the only one in the
    // runner's way. The runner meets it by running, not through Crash.
    auto& block = h.engine().CreateObject("Three Cars");
    block.transform().SetPosition({0.0f, 0.0f, runner->transform().position().z + 20.0f});
    auto& layout = block.AddComponent<BlockScript>();
    layout.leftLaneItem = {ItemType::None, ItemType::None, ItemType::None};
    layout.centerLaneItem = {ItemType::Train, ItemType::Train, ItemType::Train};
    layout.rightLaneItem = layout.leftLaneItem;
    while (Game::gameState.get() == GameState::Playing && h.engine().time().time() < 30) h.Step();
    ASSERT_EQ(Game::gameState.get(), GameState::GameOver);
    ASSERT_EQ(gm->destroyOnSaveMe.size(), 3u) << "the train's three cars";
    h.RunFor(0.3);
    gm->saveMe();
    h.RunFor(1.6);
    ASSERT_EQ(Game::gameState.get(), GameState::Playing);
    // Cleared cars are switched off, not destroyed, so the references can still be followed.
    for (const ObjectRef& car : gm->destroyOnSaveMe) EXPECT_FALSE(car->activeSelf());
    h.RunFor(2.0);
    EXPECT_EQ(Game::gameState.get(), GameState::Playing) << "no second car in the way";
}

// Banking coins, a gem pickup and a won hoverboard onto a full balance keep it full.
TEST_F(FlowFixture, FullBalancesStayFull) {
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    // Load comes before the full balances because it writes gems and coins itself.
    Load(0);
    Video(false);
    h.prefs().SetInt("gemsCount", kMax);
    PlayerPowerManager::instance->OnGemsCollected();
    EXPECT_EQ(h.prefs().GetInt("gemsCount"), kMax);
    h.prefs().SetInt("Hover Board", kMax);
    GamePlayGUI::instance->coinsCollected = GamePlayGUI::kHoverboardBonusAt - 1;
    GamePlayGUI::instance->OnCoinCollected();
    EXPECT_EQ(h.prefs().GetInt("Hover Board"), kMax);
    // The coins counted above are still to be banked, so the crash adds a real amount to the
    // largest int, where a plain sum would overflow.
    h.prefs().SetInt("Coins", kMax);
    Crash();
    while (!Shown("gameOverPanel")) h.Step();
    EXPECT_EQ(h.prefs().GetInt("Coins"), kMax);
}

// Balances stored below zero (a damaged or hand-edited store) count as empty: no revive on credit,
// the menu shows 0, and a game over banks the run's coins onto 0 and writes back 0 gems.
TEST_F(FlowFixture, BalancesStoredBelowZeroCountAsEmpty) {
    // Both keys are stored before Load because the menu takes its count while the scene starts.
    h.prefs().SetInt("FirstTimeBoostsGiven", 1);
    h.prefs().SetInt("Hover Board", -7);
    Load(-3);
    // Written after Load, which would have put 100 here.
    h.prefs().SetInt("Coins", -50);
    Video(false);
    EXPECT_EQ(MainMenuController::instance->HoverCount, 0);
    EXPECT_EQ(GemGenerator::instance->gemsCount, 0);
    GamePlayGUI::instance->coinsCollected = 12;
    Crash();
    h.RunFor(0.5);
    gm->saveMe();
    h.RunFor(0.6);
    EXPECT_TRUE(Shown("rewardedNotAvailablePopup")) << "no gem to spend";
    while (!Shown("gameOverPanel") && h.engine().time().time() < 30) h.Step();
    // 0 + 12, not -50 + 12 = -38.
    EXPECT_EQ(h.prefs().GetInt("Coins"), 12);
    EXPECT_EQ(h.prefs().GetInt("gemsCount"), 0);
    EXPECT_EQ(TextOf("gem_Text"), "0");
}

}  // namespace
}  // namespace dl
