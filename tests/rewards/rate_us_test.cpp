// The rate-us prompt of the game-over screen: one draw from the game's seeded source per game
// over decides it, Rate records the choice at once and acts once however often it is tapped, and
// Not now puts the game-over panel back whole.
#include <gtest/gtest.h>

#include "platform/panel_tweens.hpp"
#include "platform/tween.hpp"
#include "rewards/ru_manager.hpp"
#include "rewards_world.hpp"
#include "runner/player_collision_detector.hpp"
#include "runner/player_script.hpp"
#include "support/tags.hpp"

namespace dl {
namespace {

using test::RewardsWorld;

struct RateUs : ::testing::Test {
    RewardsWorld w;

    void SetUp() override {
        w.Load();
        if (GameObject* blocks = w.h.engine().Find("All Blocks")) blocks->SetActive(false);
        test::PlayFromMenu(w.h);
        w.h.RunFor(0.5);
    }
    RU_Manager& Prompt() { return *RU_Manager::instance; }
    // Crashes the runner and waits out the revive offer and the game-over panel's entrance.
    void GameOver() {
        auto& car = w.h.engine().CreateObject("car", &w.h.engine().CreateObject("obstacleGroup"));
        test::Tag(car, "Train");
        PlayerScript::instance->GetComponent<PlayerCollisionDetector>()->OnTriggerEnter(car);
        w.h.RunFor(4.0);
    }
    // Asks for the prompt until the draw shows it; the draws are the game's, so each is foretold
    // by a copy of its source.
    void ShowPrompt() {
        for (int i = 0; i < 64 && !w.Shown("rateUsPanel"); ++i) {
            Random foretold = w.h.engine().random();
            const bool expected = foretold.Range(0, 2) == 1;
            Prompt().RateUsEvent();
            ASSERT_EQ(w.Shown("rateUsPanel"), expected) << "draw " << i;
        }
        ASSERT_TRUE(w.Shown("rateUsPanel"));
    }
    std::size_t Opened() { return w.Events("url").size(); }
};

TEST_F(RateUs, EachGameOverDrawsOnceAndTheDrawDecidesWhetherThePromptReplacesThePanel) {
    GameOver();
    const auto draws = w.Ops("rateUs", "event");
    ASSERT_EQ(draws.size(), 1u) << "once the game-over panel's entrance has played";
    const bool shown = draws[0]["draw"] == 1;
    EXPECT_EQ(draws[0]["shown"], shown);
    EXPECT_EQ(w.Shown("rateUsPanel"), shown);
    EXPECT_EQ(w.Shown("gameOverPanel"), !shown);
    if (shown) {
        EXPECT_TRUE(w.Object("rateUsPanel")->GetComponent<OpenCloseAnimation>()->isOpen());
    }
    // Both outcomes come from the same source, one in two.
    int seen = 0, times = 0;
    for (; times < 200; ++times) {
        PanelTweens::Show(w.Object("rateUsPanel"), false);
        Random foretold = w.h.engine().random();
        const bool expected = foretold.Range(0, 2) == 1;
        Prompt().RateUsEvent();
        ASSERT_EQ(w.Shown("rateUsPanel"), expected);
        seen += expected ? 1 : 0;
    }
    EXPECT_GT(seen, 70);
    EXPECT_LT(seen, 130);
}

TEST_F(RateUs, RateStoresTheChoiceAtOnceOpensTheStoreOnceAndGoesHome) {
    GameOver();
    ShowPrompt();
    int loads = 0;
    const ScopedConnection counting =
        w.h.engine().sceneLoaded().Connect([&loads](const std::string&) { ++loads; });
    w.Press("RateUsButton");
    EXPECT_EQ(keys::ShowRateUs.Read(w.h.prefs()), 1) << "before the store page opens";
    // Both buttons are dead while the prompt closes: a double tap acts once.
    w.h.RunFor(0.2);
    EXPECT_TRUE(PressButton(w.h.engine(), "RateUsButton").has_value());
    EXPECT_TRUE(PressButton(w.h.engine(), "NotNowButton").has_value());
    EXPECT_EQ(Opened(), 0u);
    w.h.RunFor(0.85);
    ASSERT_EQ(Opened(), 1u);
    EXPECT_EQ(w.Events("url")[0]["url"], test::GameData().menus.storePage);
    // Home: the play scene again, with the menu.
    w.h.Step(3);
    EXPECT_EQ(Game::gameState.get(), GameState::Start);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(w.h.engine().activeSceneName(), "Game Play");
    // The new scene's prompt never shows again, and draws nothing.
    ASSERT_NE(RU_Manager::instance, nullptr);
    EXPECT_EQ(RU_Manager::instance->showRateUs, 1);
    const std::size_t draws = w.Ops("rateUs", "event").size();
    for (int i = 0; i < 20; ++i) RU_Manager::instance->RateUsEvent();
    EXPECT_FALSE(w.Shown("rateUsPanel"));
    EXPECT_EQ(w.Ops("rateUs", "event").size(), draws + 20);
    for (std::size_t i = draws; i < w.Ops("rateUs", "event").size(); ++i)
        EXPECT_FALSE(w.Ops("rateUs", "event")[i].contains("draw"));
    EXPECT_EQ(Opened(), 1u);
}

TEST_F(RateUs, NotNowPutsTheGameOverPanelBackWholeASecondLater) {
    GameOver();
    ShowPrompt();
    w.Press("NotNowButton");
    EXPECT_TRUE(PressButton(w.h.engine(), "NotNowButton").has_value()) << "dead while closing";
    w.h.RunFor(0.9);
    EXPECT_FALSE(w.Shown("gameOverPanel"));
    w.h.RunFor(0.15);
    EXPECT_FALSE(w.Shown("rateUsPanel"));
    ASSERT_TRUE(w.Shown("gameOverPanel"));
    EXPECT_EQ(w.Object("gameOverPanel")->transform().localScale(), glm::vec3(1.0f));
    EXPECT_TRUE(w.Object("RestartButton")->activeInHierarchy());
    EXPECT_FALSE(w.h.prefs().HasKey(keys::ShowRateUs.name));
    EXPECT_TRUE(Prompt().rate->interactable);
    EXPECT_TRUE(Prompt().notNow->interactable);
    EXPECT_EQ(Opened(), 0u);
}

}  // namespace
}  // namespace dl
