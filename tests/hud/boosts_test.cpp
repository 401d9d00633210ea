// The in-run boosts: a boost button with stock starts its power-up and spends one, without stock it
// pauses the run and opens the store on that boost alone; buying with coins; closing the store
// resumes after a second and the countdown; one shop for the whole game.
#include <gtest/gtest.h>

#include <string>

#include "core/stored_keys.hpp"
#include "hud/ui_controller.hpp"
#include "menus/main_menu_controller.hpp"
#include "platform/ui.hpp"
#include "powerups/grants.hpp"
#include "powerups/player_power_manager.hpp"
#include "powerups/purchases.hpp"
#include "support/play_scene.hpp"

namespace dl {
namespace {

constexpr const char* kBuyButtons[] = {"BuyHoverboardsButton", "BuyJetpacksButton",
                                       "BuyMagnetsButton"};

struct Boosts : test::PlaySceneFixture {
    // A player who had the first-start gift, with this stock and these coins.
    void Start(int hoverboards, int jetpacks, int magnets, int coins) {
        Prefs& p = h.prefs();
        keys::FirstTimeBoostsGiven.Write(p, 1);
        keys::HoverBoard.Write(p, hoverboards);
        keys::Jetpacks.Write(p, jetpacks);
        keys::Magnets.Write(p, magnets);
        keys::Coins.Write(p, coins);
        LoadScene();
        if (GameObject* blocks = h.engine().Find("All Blocks")) blocks->SetActive(false);
        Play();
    }
    GameObject* Object(const std::string& name) { return h.engine().FindIncludingInactive(name); }
    bool Shown(const std::string& name) {
        GameObject* o = Object(name);
        return o && o->activeInHierarchy();
    }
    std::string TextOf(const std::string& name) {
        return Object(name)->GetComponent<Text>()->text();
    }
    void Press(const std::string& name) {
        const auto refused = PressButton(h.engine(), name);
        ASSERT_FALSE(refused) << name << ": " << refused.value_or("");
    }
    int Stored(const IntKey& key) { return key.Read(h.prefs()); }
    // Which of the store's buy buttons are shown.
    std::vector<bool> BuyButtonsShown() {
        std::vector<bool> out;
        for (const char* b : kBuyButtons) out.push_back(Shown(b));
        return out;
    }
};

TEST_F(Boosts, TheLastJetpackFliesThenTheButtonOpensTheStoreOnTheJetpackAlone) {
    const int price = test::GameData().boosts.jetpackPrice;
    Start(2, 1, 2, price - 1);
    EXPECT_EQ(TextOf("JetpackBoostCount"), "1");
    Press("JetpackBoostButton");
    EXPECT_TRUE(ppm->isJetpackEnabled);
    EXPECT_EQ(Stored(keys::Jetpacks), 0);
    EXPECT_EQ(TextOf("JetpackBoostCount"), "0");
    EXPECT_FALSE(Shown("ingameBoostStore"));
    EXPECT_EQ(Game::gameState.get(), GameState::Playing);

    Press("JetpackBoostButton");
    EXPECT_EQ(Game::gameState.get(), GameState::Pause);
    EXPECT_FLOAT_EQ(h.engine().time().timeScale(), GameManager::kPausedTimeScale);
    EXPECT_TRUE(Shown("ingameBoostStore"));
    EXPECT_EQ(BuyButtonsShown(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(TextOf("JetpackStoreCount"), "0");
    EXPECT_FALSE(Shown("pauseButton")) << "pause waits for the store to close";

    // One coin short: the popup, and nothing changes.
    Press("BuyJetpacksButton");
    EXPECT_TRUE(Shown("notEnoughCoinsPopup"));
    EXPECT_EQ(Stored(keys::Coins), price - 1);
    EXPECT_EQ(Stored(keys::Jetpacks), 0);
    Press("NotEnoughCoinsOK");
    h.RunFor(0.6);
    EXPECT_FALSE(Shown("notEnoughCoinsPopup"));
    // Exactly the price: no coins left, one jetpack, not started.
    keys::Coins.Write(h.prefs(), price);
    Press("BuyJetpacksButton");
    EXPECT_EQ(Stored(keys::Coins), 0);
    EXPECT_EQ(Stored(keys::Jetpacks), 1);
    EXPECT_EQ(TextOf("JetpackStoreCount"), "1");
    EXPECT_EQ(TextOf("JetpackBoostCount"), "1");
    EXPECT_EQ(Game::gameState.get(), GameState::Pause) << "buying does not resume the run";

    const double closedAt = h.engine().time().realtimeSinceStartup();
    Press("IngameStoreCloseButton");
    Press("IngameStoreCloseButton");  // a second tap runs no second countdown
    h.RunFor(0.95);
    EXPECT_TRUE(Shown("ingameBoostStore"));
    h.RunFor(0.1);
    EXPECT_FALSE(Shown("ingameBoostStore"));
    EXPECT_EQ(TextOf("countDown"), "3");
    while (Game::gameState != GameState::Playing &&
           h.engine().time().realtimeSinceStartup() - closedAt < 5.0)
        h.Step();
    EXPECT_EQ(Game::gameState.get(), GameState::Playing);
    EXPECT_NEAR(h.engine().time().realtimeSinceStartup() - closedAt, 1.0 + 3 * 0.7, 1.5 / 60);
    EXPECT_FLOAT_EQ(h.engine().time().timeScale(), 1.0f);
    EXPECT_TRUE(Shown("pauseButton"));
    EXPECT_FALSE(Shown("countDown"));
    EXPECT_EQ(Stored(keys::Jetpacks), 1) << "the bought jetpack waits for its button";
}

TEST_F(Boosts, TheHoverboardSpendsItselfAndTheMagnetIsSpentByItsButton) {
    Start(1, 0, 1, 0);
    Press("HoverboardBoostButton");
    h.Step();
    EXPECT_TRUE(ppm->isHoverboatEnabled);
    EXPECT_EQ(Stored(keys::HoverBoard), 0);
    EXPECT_EQ(MainMenuController::instance->HoverCount, 0);
    EXPECT_EQ(TextOf("HoverboardBoostCount"), "0");
    Press("MagnetBoostButton");
    EXPECT_TRUE(ppm->isMagnetEnabled);
    EXPECT_EQ(Stored(keys::Magnets), 0);
    // With none left, the hoverboard's button opens the store on the hoverboard.
    Press("HoverboardBoostButton");
    EXPECT_EQ(BuyButtonsShown(), (std::vector<bool>{true, false, false}));
}

struct BuyCase {
    const char* boost;  // the buy operation
    const IntKey* stock;
    const char* label;
    int price;
};

struct Buying : Boosts, ::testing::WithParamInterface<BuyCase> {};

TEST_P(Buying, TwoStoredAndOneBoughtShowThreeOnTheStoresLabelAndTheButton) {
    const BuyCase& c = GetParam();
    Start(0, 0, 0, c.price + 7);
    Press(std::string(c.label) + "BoostButton");
    // Two got meanwhile: the label counts what is stored. The hoverboards have their owner, the
    // menu, which keeps their count in memory too.
    if (c.stock == &keys::HoverBoard) {
        MainMenuController::instance->AddHoverBoards(2);
    } else {
        c.stock->Write(h.prefs(), 2);
    }
    Press(std::string(c.boost) + "Button");
    EXPECT_EQ(Stored(keys::Coins), 7);
    EXPECT_EQ(c.stock->Read(h.prefs()), 3);
    EXPECT_EQ(TextOf(std::string(c.label) + "StoreCount"), "3");
    EXPECT_EQ(TextOf(std::string(c.label) + "BoostCount"), "3");
}

INSTANTIATE_TEST_SUITE_P(Boosts, Buying,
                         ::testing::Values(BuyCase{"BuyHoverboards", &keys::HoverBoard,
                                                   "Hoverboard",
                                                   test::GameData().boosts.hoverboardPrice},
                                           BuyCase{"BuyJetpacks", &keys::Jetpacks, "Jetpack",
                                                   test::GameData().boosts.jetpackPrice},
                                           BuyCase{"BuyMagnets", &keys::Magnets, "Magnet",
                                                   test::GameData().boosts.magnetPrice}),
                         [](const auto& info) { return std::string(info.param.boost); });

TEST_F(Boosts, AButtonOutsideARunSpendsNothing) {
    Start(1, 1, 1, 0);
    GameManager::instance->GameIsPaused();
    for (const char* b : {"HoverboardBoostButton", "JetpackBoostButton", "MagnetBoostButton"})
        Press(b);
    EXPECT_EQ(Stored(keys::HoverBoard) + Stored(keys::Jetpacks) + Stored(keys::Magnets), 3);
    EXPECT_FALSE(Shown("ingameBoostStore"));
}

TEST_F(Boosts, OneShopForTheGameWritesTheWidgetsOfTheSceneOnScreen) {
    Start(0, 0, 0, 5000);
    Purchases* first = Purchases::instance;
    ASSERT_NE(first, nullptr);
    h.engine().ReloadScene();
    h.Step(3);
    EXPECT_EQ(Purchases::instance, first);
    EXPECT_EQ(h.engine().FindObjectsOfType<Purchases>(true).size(), 1u);
    PlayFromMenu(h);
    Press("JetpackBoostButton");
    Press("BuyJetpacksButton");
    EXPECT_EQ(TextOf("JetpackStoreCount"), "1") << "the new scene's label";
    EXPECT_EQ(Stored(keys::Jetpacks), 1);
}

TEST_F(Boosts, AHoverboardGrantKeepsTheMenusCountInStepWithTheStore) {
    Start(2, 0, 0, 0);
    h.engine().FindObjectOfType<Grants>(true)->AddHoverboards();
    EXPECT_EQ(Stored(keys::HoverBoard), 3);
    EXPECT_EQ(MainMenuController::instance->HoverCount, 3);
    // The next start spends from the menu's count: the grant is not written over.
    Press("HoverboardBoostButton");
    h.Step();
    EXPECT_EQ(Stored(keys::HoverBoard), 2);
}

}  // namespace
}  // namespace dl
