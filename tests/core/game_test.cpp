/*
 * The tests cover what a run keeps in the store and how its controller moves between states. The
 * first group calls Game's static functions directly against a harness's store, and shows which
 * side wins when the holder and the store differ. The fixture then builds a GameManager, gives it
 * settable figures and records its signals in one list, so that a test can check their order as
 * well as their number. The last tests do without the fixture: one ends a run with no links or
 * widgets, the other looks for missing widgets.
 */
#include "core/game.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game_manager.hpp"
#include "platform/ui.hpp"
#include "support/harness.hpp"

namespace dl {
namespace {

using test::Harness;

// Keeps the order in which the store lists its entries, which the test of the reset compares
// exactly.
std::vector<std::string> Keys(const Prefs& prefs) {
    std::vector<std::string> keys;
    for (auto& e : prefs.Dump()) keys.push_back(e.key);
    return keys;
}

TEST(GameHolder, FreshInstallLoadsDefaults) {
    Harness h;
    Game::LoadGameSettings(h.prefs());
    EXPECT_EQ(Game::bestScore, 0);
    // The 2 is the holder's own default for an absent key. Writing it while loading would change
    // what the other readers get, from 0 to 2.
    EXPECT_EQ(Game::GemsCount, 2);
    EXPECT_EQ(Game::Coins, 0);
    EXPECT_EQ(Game::IsMute, 0);
    EXPECT_EQ(h.prefs().GetInt("gemsCount"), 0) << "other readers see 0 until something writes it";
    EXPECT_TRUE(h.prefs().Dump().empty()) << "loading writes nothing";
}

TEST(GameHolder, SaveWritesTheSevenKeysInOneCommitInOrder) {
    Harness h;
    std::vector<std::string> written;
    // The key arrives as a view, so it is copied into a string that can outlive the call.
    h.prefs().SetWriteListener(
        [&](std::string_view key, const PrefValue&) { written.emplace_back(key); });
    Game::bestScore = 120;
    Game::GemsCount = 5;
    Game::boostPowerCount = 3;
    Game::SaveGameSettings(h.prefs());
    // The key names are compared letter by letter, "Megnet Power" included: under another
    // spelling, values already stored would no longer be found.
    EXPECT_EQ(written, (std::vector<std::string>{"Best Score", "Boost Power", "Megnet Power",
                                                 "gemsCount", "Coins", "isMute", "isBought"}));
    EXPECT_EQ(h.prefs().GetInt("Best Score"), 120);
    EXPECT_EQ(h.prefs().GetInt("gemsCount"), 5);
    EXPECT_EQ(h.prefs().GetInt("Boost Power"), 3);
}

// The holder loads 100 coins and the store then drops to 40. Saving the holder's 100 would give
// the spent coins back, so for coins, mute and purchase the store's value wins and is copied into
// the holder. The best score goes the other way, from holder to store.
TEST(GameHolder, SaveKeepsNewerStoredCoinsMuteAndPurchase) {
    Harness h;
    h.prefs().SetInt("Coins", 100);
    Game::LoadGameSettings(h.prefs());
    // While the scene runs the menus change the store directly.
    h.prefs().SetInt("Coins", 40);    // a purchase
    h.prefs().SetInt("isMute", 1);    // the music toggle
    h.prefs().SetInt("isBought", 2);  // the 20000-coin character
    Game::bestScore = 9;
    Game::SaveGameSettings(h.prefs());
    EXPECT_EQ(h.prefs().GetInt("Coins"), 40);
    EXPECT_EQ(h.prefs().GetInt("isMute"), 1);
    EXPECT_EQ(h.prefs().GetInt("isBought"), 2);
    EXPECT_EQ(Game::Coins, 40) << "the holder follows the store";
    EXPECT_EQ(h.prefs().GetInt("Best Score"), 9);
}

TEST(GameHolder, ResetLeavesExactlyTheHolderKeys) {
    Harness h;
    h.prefs().SetInt("PlayerIndex0", 1);
    h.prefs().SetString("M_time", "2026-12-23 04:00:00");
    h.prefs().SetInt("Best Score", 500);
    Game::bestScore = 500;
    Game::GemsCount = 7;
    // The two values set above part ways: the best score falls from 500 to 0, while the 7 gems
    // survive and are written. Keys outside the holder's seven are removed.
    Game::Reset(h.prefs());
    // This is the order of the store's listing, with capitals before small letters, not the order
    // in which a save writes.
    EXPECT_EQ(Keys(h.prefs()),
              (std::vector<std::string>{"Best Score", "Boost Power", "Coins", "Megnet Power",
                                        "gemsCount", "isBought", "isMute"}));
    EXPECT_EQ(h.prefs().GetInt("Best Score"), 0);
    EXPECT_EQ(h.prefs().GetInt("gemsCount"), 7);
    EXPECT_FALSE(h.prefs().HasKey("PlayerIndex0"));
}

// The run's figures as a test sets them.
struct Figures : RunLinks {
    int score = 0;
    int gems = 0;
    [[nodiscard]] int CurrentScore() const override { return score; }
    [[nodiscard]] int InRunGems() const override { return gems; }
};

// A play scene with just the run controller.
struct RunFixture : ::testing::Test {
    Harness h;
    GameManager* gm = nullptr;
    // Not owned: the controller takes over the object in SetUp, and this pointer lets a test
    // change the figures afterwards.
    Figures* figures = nullptr;
    std::vector<std::string> heard;
    // Declared last, so the connections are destroyed first, while the list they write to and the
    // engine still exist.
    std::vector<ScopedConnection> conns;

    void SetUp() override {
        h.engine().Build(
            [&] { gm = &h.engine().CreateObject("GameManager").AddComponent<GameManager>(); });
        auto links = std::make_unique<Figures>();
        // Taken before the move, which leaves the unique_ptr empty.
        figures = links.get();
        gm->SetLinks(std::move(links));
        conns.push_back(gm->runStartedModel().Connect([this] { heard.push_back("model"); }));
        conns.push_back(gm->runStartedHud().Connect([this] { heard.push_back("hud"); }));
        // The state is recorded together with the name, which shows whether a signal is sent
        // before or after the state changes.
        conns.push_back(gm->crashedReviveOffer().Connect([this] {
            heard.push_back(std::string("offer:") + std::string(ToString(Game::gameState)));
        }));
        conns.push_back(gm->crashedHud().Connect([this] {
            heard.push_back(std::string("hudcrash:") + std::string(ToString(Game::gameState)));
        }));
        h.Step();
    }
};

TEST_F(RunFixture, StartsInStart) {
    EXPECT_EQ(GameManager::instance, gm);
    EXPECT_EQ(Game::gameState.get(), GameState::Start);
}

// The second start finds the run already playing and must not notify anyone again.
TEST_F(RunFixture, StartGameNotifiesModelThenHudOnce) {
    gm->StartGame();
    gm->StartGame();
    EXPECT_EQ(Game::gameState.get(), GameState::Playing);
    EXPECT_EQ(heard, (std::vector<std::string>{"model", "hud"}));
}

TEST_F(RunFixture, PauseSlowsTheClockAndResumeRestoresIt) {
    gm->StartGame();
    gm->GameIsPaused();
    gm->GameIsPaused();
    EXPECT_EQ(Game::gameState.get(), GameState::Pause);
    // The clock is slowed to a ten-millionth, not set to 0, so the scale stays above zero during a
    // pause.
    EXPECT_FLOAT_EQ(h.engine().time().timeScale(), 1e-7f);
    int runRequests = 0;
    // Connected only after the pause, so the count covers the two resumes; the second finds the
    // run playing and asks for nothing.
    auto c = gm->runAnimationRequested().Connect([&] { ++runRequests; });
    gm->GameIsResumed();
    gm->GameIsResumed();
    EXPECT_EQ(Game::gameState.get(), GameState::Playing);
    EXPECT_FLOAT_EQ(h.engine().time().timeScale(), 1.0f);
    EXPECT_EQ(runRequests, 1);
}

TEST_F(RunFixture, GameOverNotifiesAroundTheStateChangeAndSavesOnce) {
    h.prefs().SetInt("Best Score", 50);
    h.prefs().SetInt("gemsCount", 3);
    Game::LoadGameSettings(h.prefs());
    figures->score = 80;
    figures->gems = 1;
    gm->StartGame();
    heard.clear();
    int writes = 0;
    // Set after the loading and the start, so it counts only what the end of the run writes:
    // seven, one for each key of the holder.
    h.prefs().SetWriteListener([&](std::string_view, const PrefValue&) { ++writes; });

    gm->GameIsOver();
    // The revive offer goes out while the state is still Playing, the HUD's signal once it is
    // GameOver. Swapping the two would show its listeners the wrong state.
    EXPECT_EQ(heard, (std::vector<std::string>{"offer:Playing", "hudcrash:GameOver"}));
    EXPECT_EQ(h.prefs().GetInt("Best Score"), 80);
    // Every gem the run finds or spends goes through the store as it happens; the save at the
    // end keeps what the store holds, never overwriting it with a copy taken at the start.
    EXPECT_EQ(h.prefs().GetInt("gemsCount"), 3);
    EXPECT_EQ(writes, 7);

    // A score of 999 would beat the 80 just saved, so a second ending that got through would show
    // up in the best score too.
    figures->score = 999;
    gm->GameIsOver();  // a second contact in the same moment
    EXPECT_EQ(writes, 7) << "nothing saved";
    EXPECT_EQ(heard.size(), 2u) << "no one notified";
    EXPECT_EQ(h.prefs().GetInt("Best Score"), 80);
}

TEST_F(RunFixture, LowerScoreKeepsBestAndRestartPassesThroughStart) {
    h.prefs().SetInt("Best Score", 300);
    Game::LoadGameSettings(h.prefs());
    figures->score = 10;
    gm->StartGame();
    gm->GameIsOver();
    EXPECT_EQ(h.prefs().GetInt("Best Score"), 300);

    std::vector<GameState> states;
    // Installed after the run has ended, so the list begins with the restart: the new scene's
    // controller sets Start before the run can play.
    Game::SetStateListener([&](GameState, GameState to) { states.push_back(to); });
    h.engine().RegisterScene("Game Play", [](Engine& e) {
        e.CreateObject("UIController");
        e.CreateObject("GameManager").AddComponent<GameManager>();
    });
    h.engine().LoadScene("Game Play");
    h.Step(2);
    ASSERT_NE(GameManager::instance, nullptr);
    // Reached through the instance because the fixture's pointer belongs to the scene that was
    // replaced.
    GameManager::instance->StartGame();
    EXPECT_EQ(states, (std::vector<GameState>{GameState::Start, GameState::Playing}));
}

TEST(GameManagerScene, WithoutLinksOrWidgetsTheRunStillEndsSafely) {
    Harness h;
    auto& gm = h.engine().CreateObject("GameManager").AddComponent<GameManager>();
    h.Step();
    EXPECT_EQ(Game::gameState.get(), GameState::Start);
    EXPECT_EQ(gm.links().CurrentScore(), 0);
    gm.StartGame();
    gm.GameIsOver();
    // Four seconds more give anything timed after the end a chance to run without its widgets; it
    // must not log a line either.
    h.RunFor(4.0);
    EXPECT_EQ(Game::gameState.get(), GameState::GameOver);
    EXPECT_TRUE(h.lines.empty());
}

TEST(RunWidgetsCheck, NamesTheFirstWidgetTheSceneDidNotGive) {
    Harness h;
    RunWidgets all;
    auto object = [&](const char* name) { return h.engine().CreateObject(name).ref(); };
    auto text = [&](const char* name) {
        return &h.engine().CreateObject(name).AddComponent<Text>();
    };
    auto image = [&](const char* name) {
        return &h.engine().CreateObject(name).AddComponent<Image>();
    };
    all.saveMe = object("saveMe");
    all.fillParent = image("fillParent");
    all.countDown = text("countDown");
    all.rewardedNotAvailablePopup = object("rewardedNotAvailablePopup");
    all.pauseButton = &h.engine().CreateObject("pauseButton").AddComponent<Button>();
    all.GemText = text("GemText");
    all.scoreImage = image("scoreImage");
    all.coinImage = image("coinImage");
    all.multiplierImage = image("multiplierImage");
    all.GemImage = image("GemImage");
    all.HighScoreImage = image("HighScoreImage");
    all.speedMultiplier = text("speedMultiplier");
    all.HighScore = text("HighScore");
    all.gameOverPanel = object("gameOverPanel");
    all.scoreText = text("scoreText");
    all.gem_Text = text("gem_Text");
    all.coin_Text = text("coin_Text");
    all.LevelFailedCharacters = object("LevelFailedCharacters");
    EXPECT_EQ(all.FirstMissing(), "");

    RunWidgets noRing = all;
    noRing.fillParent = nullptr;
    EXPECT_EQ(noRing.FirstMissing(), "fillParent");
    RunWidgets noFigures = all;
    // The copy refers to the same object as the full set, so destroying it affects both; that is
    // why this case comes after the one that copies the full set. The step lets the destruction
    // take effect before the check.
    h.engine().Destroy(*noFigures.LevelFailedCharacters.get());
    h.Step();
    EXPECT_EQ(noFigures.FirstMissing(), "LevelFailedCharacters") << "an object that went away";
    // With everything missing the answer is the first widget in the checking order.
    EXPECT_EQ(RunWidgets{}.FirstMissing(), "saveMe");
}

}  // namespace
}  // namespace dl
