// The character selection: browsing, the purchases and their one-transaction writes, the pick and
// how it reaches the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "menus/menu_world.hpp"
#include "platform/animator.hpp"
#include "runner/player_animation_controller.hpp"
#include "runner/player_script.hpp"

namespace dl {
namespace {

using test::MenuWorld;

// Holds a whole menu world per test. The positions it browses by are statics of CharacterManager,
// so they outlive a scene reload inside a test.
struct Selection : ::testing::Test {
    MenuWorld w;
    // Coins go into the store before Load, so the scene starts up with the balance already there.
    // With 0 the key is left unwritten, as on a fresh install.
    void Open(int coins = 0) {
        if (coins > 0) w.h.prefs().SetInt("Coins", coins);
        w.Load();
        w.Press("CharactersButton");
        w.h.Step();  // the selection starts
    }
    CharacterManager& cm() { return w.characters(); }
    // The sign picks the direction and the size the number of presses: Browse(-7) presses
    // BackButton seven times.
    void Browse(int steps) {
        for (int i = 0; i < std::abs(steps); ++i)
            w.Press(steps > 0 ? "ForwardButton" : "BackButton");
    }
    // Presses until the browsing position equals the target, so the target must lie in 0 to 7.
    // Browsing stops at both ends, and a target beyond them would loop forever.
    void BrowseTo(int character) {
        while (CharacterManager::currentSelectedPlayer < character) w.Press("ForwardButton");
        while (CharacterManager::currentSelectedPlayer > character) w.Press("BackButton");
    }
    bool Interactable(const char* name) { return w.ButtonNamed(name).interactable; }
    // Every store write from now on.
    std::vector<std::string> writes;
    // Call it after the browsing that sets a test up, so that the list holds just the keys written
    // by the step under test.
    void RecordWrites() {
        w.h.prefs().SetWriteListener(
            [this](std::string_view key, const PrefValue&) { writes.emplace_back(key); });
    }
};

TEST_F(Selection, AFreshInstallOpensOnTheFirstCharacterAndBrowsingStopsAtBothEnds) {
    Open();
    EXPECT_EQ(w.h.prefs().GetInt("PlayerIndex0"), 1);
    EXPECT_EQ(CharacterManager::currentSelectedPlayer, 0);
    EXPECT_TRUE(w.Shown("SelectButton"));
    EXPECT_FALSE(Interactable("BackButton"));
    EXPECT_TRUE(Interactable("ForwardButton"));
    EXPECT_TRUE(w.Object("MainMenuCamera")->GetComponent<Animator>()->GetBool("inSelection"));
    for (int i = 1; i <= 7; ++i) {
        w.Press("ForwardButton");
        EXPECT_EQ(CharacterManager::currentSelectedPlayer, i);
        EXPECT_EQ(CharacterManager::temp, i);
        // The shown character's models, menu and run, and nobody else's.
        for (int j = 0; j < 8; ++j) {
            EXPECT_EQ(w.Shown("SelectionCharacter" + std::to_string(j)), j == i) << i << "/" << j;
            EXPECT_EQ(w.Object("Character" + std::to_string(j))->activeSelf(), j == i);
        }
        EXPECT_FALSE(w.Shown("SelectButton")) << "not owned: " << i;
    }
    EXPECT_FALSE(Interactable("ForwardButton")) << "7 locks forward";
    EXPECT_TRUE(Interactable("BackButton"));
    EXPECT_TRUE(PressButton(w.h.engine(), "ForwardButton")) << "refused while locked";
    cm().onForward();  // even called directly it stays among the eight
    EXPECT_EQ(CharacterManager::currentSelectedPlayer, 7);
    // Seven steps back from 7 land exactly on 0, where the back button must lock in its turn.
    Browse(-7);
    EXPECT_FALSE(Interactable("BackButton")) << "0 locks back";
    cm().onBack();
    EXPECT_EQ(CharacterManager::currentSelectedPlayer, 0);
    // The last menu event has to describe where the walk ended: character 0, which a fresh install
    // owns.
    const auto shown = w.Events("menu");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back()["op"], "shown");
    EXPECT_EQ(shown.back()["index"], 0);
    EXPECT_EQ(shown.back()["owned"], true);
}

TEST_F(Selection, BuyingWithExactlyThePriceLeavesNothingAndTheCharacterStaysOwned) {
    // The price is read from the game data, so the test still hits the exact boundary when prices
    // are changed. A balance equal to the price must be enough.
    const int price = test::GameData().menus.characters[3].price;
    Open(price);
    BrowseTo(3);
    ASSERT_TRUE(w.Shown("BuyCharacter3"));
    EXPECT_EQ(w.Events("menu").back()["price"], price);
    w.Press("BuyCharacter3");
    EXPECT_EQ(w.Coins(), 0);
    EXPECT_TRUE(w.OwnedFlag(3));
    EXPECT_TRUE(w.Shown("SelectButton"));
    EXPECT_FALSE(w.Shown("BuyCharacter3"));
    // The two counters format zero differently, "00" in the menu and "0" on the selection screen,
    // so each is checked against its own text.
    EXPECT_EQ(w.TextOf("MenuCoins"), "00") << "the menu's counters follow";
    EXPECT_EQ(w.TextOf("SelectionCoins"), "0") << "and so does the screen's own";
    BrowseTo(5);
    BrowseTo(3);
    EXPECT_TRUE(w.Shown("SelectButton")) << "owned after browsing away and back";
    EXPECT_FALSE(w.Shown("BuyCharacter3"));
}

TEST_F(Selection, OneCoinShortShowsThePopupAndChangesNoKey) {
    // One below the price is the largest balance that must be refused, the other side of the
    // exact-price boundary.
    const int price = test::GameData().menus.characters[4].price;
    Open(price - 1);
    BrowseTo(4);
    RecordWrites();
    w.Press("BuyCharacter4");
    EXPECT_TRUE(w.Shown("CS_PopUp"));
    // The message is evaluated only when the check fails, that is when the list has an entry, so
    // front() is never called on an empty list.
    EXPECT_TRUE(writes.empty()) << writes.front();
    EXPECT_EQ(w.Coins(), price - 1);
    EXPECT_TRUE(Interactable("BackButton")) << "a generic purchase locks nothing";
    w.Press("CSPopUpOK");
    EXPECT_FALSE(w.Shown("CS_PopUp"));
}

TEST_F(Selection, FixedPricePurchasesTakeTheirPriceAndOwnTheCharacter) {
    // 25000 pays the 10000 for character 1 and leaves 15000, which is deliberately too little for
    // the 20000 character further down.
    Open(25000);
    BrowseTo(1);
    ASSERT_TRUE(w.Shown("BuyButton10k"));
    w.Press("BuyButton10k");
    EXPECT_EQ(w.Coins(), 15000);
    EXPECT_EQ(w.TextOf("SelectionCoins"), "15000");
    EXPECT_TRUE(w.OwnedFlag(1));
    // Unlike a pick, which sets MainMenuController::_index, this is the stored position: the
    // purchase alone moves PlayerIndex to the character bought.
    EXPECT_EQ(w.h.prefs().GetInt("PlayerIndex"), 1);
    EXPECT_EQ(w.h.prefs().GetInt("isBought"), 1);
    BrowseTo(2);
    BrowseTo(1);
    EXPECT_FALSE(w.Shown("BuyButton10k")) << "not offered again";
    EXPECT_TRUE(w.Shown("SelectButton"));
    // Calling the handler directly gets past the hidden button, so the handler itself must notice
    // that the character is owned.
    cm().onBuy_10k();  // pressed again somehow: never charged twice
    EXPECT_EQ(w.Coins(), 15000);
    cm().onBuy_20k();  // the other fixed-price button on character 1 does nothing
    EXPECT_EQ(w.Coins(), 15000);

    BrowseTo(2);
    w.Press("BuyButton20k");
    EXPECT_TRUE(w.Shown("CS_PopUp")) << "15000 is short of 20000";
    // A refused fixed-price purchase locks browsing and its own buy button while the popup is up.
    // The generic purchase does not.
    EXPECT_FALSE(Interactable("BackButton"));
    EXPECT_FALSE(Interactable("ForwardButton"));
    EXPECT_FALSE(Interactable("BuyButton20k"));
    EXPECT_EQ(w.Coins(), 15000);
    w.Press("CSPopUpOK");
    EXPECT_TRUE(Interactable("BackButton"));
    EXPECT_TRUE(Interactable("BuyButton20k"));
    EXPECT_FALSE(Interactable("ForwardButton")) << "until the next browse step";
    // One step back to 1 and one forward to 2 returns to the same character, and the browsing has
    // set the forward lock afresh.
    w.Press("BackButton");
    w.Press("ForwardButton");
    EXPECT_TRUE(Interactable("ForwardButton"));
}

TEST_F(Selection, APurchaseIsOneTransactionEvenWhenTheSecondWriteFails) {
    // The spare 10 tells the outcomes apart: a purchase that kept its coin write would leave 10,
    // while a full rollback leaves price + 10.
    const int price = test::GameData().menus.characters[5].price;
    Open(price + 10);
    BrowseTo(5);
    // The store gives way between the coins and the flag.
    w.h.prefs().SetWriteListener([](std::string_view key, const PrefValue&) {
        if (key == "PlayerIndex5") throw std::runtime_error("disk full");
    });
    // The listener's exception must travel out through the button press, so the failed purchase is
    // not silently swallowed.
    EXPECT_THROW(w.Press("BuyCharacter5"), std::runtime_error);
    w.h.prefs().SetWriteListener(nullptr);
    EXPECT_EQ(w.Coins(), price + 10) << "the coins went back with the flag";
    EXPECT_FALSE(w.OwnedFlag(5));
}

TEST_F(Selection, AReloadOpensOnTheStoredCharacterAndTheFirstStepJoinsTheTwoPositions) {
    // Buying character 1 stores PlayerIndex 1, but nothing is picked, so the picked character
    // remains 0. That difference is what sets the two positions apart after the reload.
    Open(30000);
    BrowseTo(1);
    w.Press("BuyButton10k");
    BrowseTo(7);
    w.Press("CloseSelectionButton");
    w.h.engine().ReloadScene();
    w.h.Step(3);
    w.Press("CharactersButton");
    w.h.Step();
    EXPECT_EQ(CharacterManager::currentSelectedPlayer, 1) << "the stored PlayerIndex";
    EXPECT_EQ(CharacterManager::temp, 0) << "closing went back to the picked character";
    // Locks follow the browsing position; the step moves from the character shown.
    w.Press("ForwardButton");
    EXPECT_EQ(CharacterManager::currentSelectedPlayer, 2);
    EXPECT_EQ(CharacterManager::temp, 2);
}

TEST_F(Selection, BrowsingNeverLeavesTheEightWhateverTheStoreSays) {
    // The bad index must be in the store before Open, because the position is read from it during
    // start-up.
    w.h.prefs().SetInt("PlayerIndex", 42);
    Open();
    EXPECT_EQ(CharacterManager::currentSelectedPlayer, 0) << "out of range opens on the first";
    // Both positions are put on 7 by hand, the static directly and the other through the store.
    // Twenty steps then exceed the seven that exist, so each direction runs into its end many
    // times.
    CharacterManager::temp = 7;
    w.h.prefs().SetInt("PlayerIndex", 7);
    cm().Start();  // as a later start-up would
    for (int i = 0; i < 20; ++i) cm().onForward();
    EXPECT_EQ(CharacterManager::currentSelectedPlayer, 7);
    for (int i = 0; i < 20; ++i) cm().onBack();
    EXPECT_EQ(CharacterManager::currentSelectedPlayer, 0);
    EXPECT_EQ(CharacterManager::temp, 0);
}

TEST_F(Selection, PickingAnOwnedCharacterRunsItAndTheGameOverShowsItsFigure) {
    // The balance has to cover the price of character 3, or the purchase is refused and the select
    // button never appears.
    Open(5000);
    BrowseTo(3);
    w.Press("BuyCharacter3");
    w.Press("SelectButton");
    EXPECT_EQ(MainMenuController::_index, 3);
    EXPECT_EQ(CharacterManager::currentSelectedPlayer, 3);
    EXPECT_FALSE(w.Object("MainMenuCamera")->GetComponent<Animator>()->GetBool("inSelection"));
    EXPECT_FALSE(w.Shown("CharacterManager"));
    GameObject* model = w.Object("Character3");
    // The run has to follow the picked model: the player's figure and the shared animation
    // controller must both come from Character3, not from the default character.
    EXPECT_EQ(PlayerScript::instance->playerFBX.get(), model);
    EXPECT_EQ(PlayerAnimationController::instance,
              model->GetComponent<PlayerAnimationController>());
    const auto menuEvents = w.Events("menu");
    const auto picked = std::find_if(menuEvents.begin(), menuEvents.end(),
                                     [](const auto& e) { return e["op"] == "picked"; });
    // Stops the test here if no pick was reported, since the iterator is dereferenced next.
    ASSERT_NE(picked, menuEvents.end());
    EXPECT_EQ((*picked)["index"], 3);
    EXPECT_EQ((*picked)["owned"], true);
    // The select button plays at once.
    w.h.RunFor(2.2);
    ASSERT_EQ(Game::gameState.get(), GameState::Playing);
    EXPECT_EQ(model->GetComponent<Animator>()->currentState(), "Run");
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(w.Object("Character" + std::to_string(j))->activeSelf(), j == 3);
    // The run is ended by hand, so the game over screen can be checked without playing to a crash.
    GameManager::instance->GameIsOver();
    GameManager::instance->GameOver();
    EXPECT_TRUE(w.Object("LevelFailedCharacter3")->activeSelf());
    EXPECT_FALSE(w.Object("LevelFailedCharacter0")->activeSelf());
}

TEST_F(Selection, LeavingWithoutAPickKeepsThePickedCharacterForTheRun) {
    Open();
    BrowseTo(6);  // not owned
    EXPECT_FALSE(w.Shown("SelectButton"));
    cm().onPlay();  // cannot be picked
    // The refused pick leaves the index at 0, and closing relies on it to bring the browsing
    // position back from 6 to 0.
    EXPECT_EQ(MainMenuController::_index, 0);
    w.Press("CloseSelectionButton");
    EXPECT_TRUE(w.Shown("MainPanel"));
    EXPECT_EQ(CharacterManager::currentSelectedPlayer, 0);
    EXPECT_TRUE(w.Object("Character0")->activeSelf());
    EXPECT_FALSE(w.Object("Character6")->activeSelf());
    EXPECT_FALSE(w.Object("MainMenuCamera")->GetComponent<Animator>()->GetBool("inSelection"));
}

TEST_F(Selection, TheMenuStartsOnTheLastPickOnlyWhileItIsOwned) {
    Open(5000);
    BrowseTo(3);
    w.Press("BuyCharacter3");
    w.Press("SelectButton");
    // The first reload shows that the pick survives through the store while its flag is set. The
    // second runs with PlayerIndex3 cleared and must fall back to 0.
    w.h.engine().ReloadScene();
    w.h.Step(3);
    EXPECT_EQ(MainMenuController::_index, 3);
    EXPECT_TRUE(w.Shown("MenuCharacter3"));
    EXPECT_EQ(PlayerScript::instance->playerFBX.get(), w.Object("Character3"));
    // Ownership lost (a store edited by hand): back to the first character, everywhere.
    w.h.prefs().SetInt("PlayerIndex3", 0);
    w.h.engine().ReloadScene();
    w.h.Step(3);
    EXPECT_EQ(MainMenuController::_index, 0);
    EXPECT_EQ(CharacterManager::currentSelectedPlayer, 0);
    EXPECT_TRUE(w.Object("Character0")->activeSelf());
    EXPECT_FALSE(w.Object("Character3")->activeSelf());
}

}  // namespace
}  // namespace dl
