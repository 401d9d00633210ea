#include <gtest/gtest.h>

#include <string>

#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "hud/ui_controller.hpp"
#include "menus/main_menu_controller.hpp"
#include "platform/animator.hpp"
#include "powerups/player_power_manager.hpp"
#include "runner/player_script.hpp"
#include "runner/swipe_control.hpp"
#include "scenes/play_scene.hpp"
#include "support/harness.hpp"
#include "track/gem_generator.hpp"
#include "track/power_up_generator.hpp"

namespace dl {
namespace {

using test::Harness;

struct PowerFixture : ::testing::Test {
    Harness h;
    PlayerPowerManager* ppm = nullptr;
    PlayerScript* runner = nullptr;
    UIController* ui = nullptr;

    void SetUp() override { Load(); }
    void Load() {
        data::SceneData d;
        d.gameManager.lanePositions = {-5.0f, 0.0f, 5.0f};
        d.gameManager.playerStartSpeed = 30.0f;
        h.engine().RegisterScene("Game Play", [d](Engine& e) { scenes::BuildPlayScene(e, d); });
        h.engine().LoadSceneNow("Game Play");
        h.Step();
        ppm = PlayerPowerManager::instance;
        runner = PlayerScript::instance;
        ui = h.engine().Find("UIController")->GetComponent<UIController>();
        ASSERT_NE(ppm, nullptr);
    }
    void Start() {
        scenes::StartRunFromMenu(h.engine());
        h.Step();
    }
    // Game seconds a flag stays set after `start`, measured frame by frame.
    double LastsFor(void (PlayerPowerManager::*start)(), const bool PlayerPowerManager::*flag) {
        (ppm->*start)();
        const double t0 = h.engine().time().time();
        while (ppm->*flag && h.engine().time().time() - t0 < 30.0) h.Step();
        return h.engine().time().time() - t0;
    }
};

TEST_F(PowerFixture, DurationsBeforeAndAfterARevive) {
    Start();
    struct Case {
        const char* name;
        void (PlayerPowerManager::*start)();
        const bool PlayerPowerManager::*flag;
        double before, afterRevive;
    };
    const Case cases[] = {
        {"magnet", &PlayerPowerManager::EnableMagnet, &PlayerPowerManager::isMagnetEnabled, 7.0, 12.0},
        {"multiplier", &PlayerPowerManager::EnableMultiplier, &PlayerPowerManager::isMultiplierEnabled, 7.0, 12.0},
        {"inverso", &PlayerPowerManager::EnableInverso, &PlayerPowerManager::isInversoEnabled, 7.0, 12.0},
        {"jetpack", &PlayerPowerManager::EnableJetPack, &PlayerPowerManager::isJetpackEnabled, 2.8, 2.8},
        {"jump", &PlayerPowerManager::EnableJump, &PlayerPowerManager::isJetpackEnabled, 7.0, 7.0},
    };
    for (const auto& c : cases) {
        GameManager::instance->saveMeDuration = 0.0f;
        EXPECT_NEAR(LastsFor(c.start, c.flag), c.before, 0.03) << c.name;
        h.RunFor(1.0);
        GameManager::instance->saveMeDuration = 5.0f;
        EXPECT_NEAR(LastsFor(c.start, c.flag), c.afterRevive, 0.03) << c.name << " after a revive";
        h.RunFor(1.0);
    }
}

TEST_F(PowerFixture, RestartingAPowerUpRestartsItsTimer) {
    Start();
    ppm->EnableMagnet();
    h.RunFor(5.0);
    ppm->EnableMagnet();
    h.RunFor(6.9);
    EXPECT_TRUE(ppm->isMagnetEnabled) << "not 2 s after the second start";
    h.RunFor(0.2);
    EXPECT_FALSE(ppm->isMagnetEnabled);
}

TEST_F(PowerFixture, JetpackFliesFasterThenLetsTheRunnerLand) {
    Start();
    h.RunFor(0.5);
    ppm->EnableJetPack();
    EXPECT_FLOAT_EQ(runner->speedBoostDueToJetPack, 2.0f);
    EXPECT_EQ(runner->isJetPackActive, 1);
    EXPECT_TRUE(PowerUpGenerator::instance->isPowerOnScreen);
    EXPECT_TRUE(runner->jetPackObject->activeSelf());
    h.RunFor(2.0);
    EXPECT_GT(runner->transform().position().y, 5.0f) << "climbing";
    h.RunFor(0.85);
    EXPECT_FALSE(ppm->isJetpackEnabled);
    EXPECT_FLOAT_EQ(runner->speedBoostDueToJetPack, 1.0f);
    EXPECT_EQ(runner->isJetPackActive, 0);
    EXPECT_FALSE(PowerUpGenerator::instance->isPowerOnScreen);
    h.RunFor(3.0);
    EXPECT_TRUE(runner->controller->isGrounded());
    EXPECT_FALSE(ppm->isJetPackJustTurnedOff) << "cleared on landing";
    const float y = runner->transform().position().y;
    h.RunFor(1.0);
    EXPECT_FLOAT_EQ(runner->transform().position().y, y) << "runs on without climbing";
}

TEST_F(PowerFixture, HoverboardLastsFourteenGameSecondsPlusFlightTime) {
    Start();
    MainMenuController::instance->HoverCount = 2;
    auto* swipe = h.engine().Find("Main Camera")->GetComponent<SwipeControl>();
    swipe->StartCoroutine(ppm->EnableHoverBoat());
    EXPECT_EQ(MainMenuController::instance->HoverCount, 1);
    EXPECT_EQ(h.prefs().GetInt("Hover Board"), 1);
    EXPECT_EQ(runner->isHoverBoatActive, 1);
    h.RunFor(5.0);
    ppm->EnableJetPack();
    const float fillAtJetpack = ui->HoverBoatBar->fillAmount;
    h.RunFor(2.7);
    EXPECT_NEAR(ui->HoverBoatBar->fillAmount, fillAtJetpack, 0.037f) << "stands still during the flight";
    h.RunFor(14.0 - 5.0 - 0.3);
    EXPECT_TRUE(ppm->isHoverboatEnabled);
    h.RunFor(3.5);
    EXPECT_FALSE(ppm->isHoverboatEnabled);
    h.RunFor(0.2);
    EXPECT_EQ(runner->isHoverBoatActive, 0);
}

TEST_F(PowerFixture, GemPickupCountsStoresAndOpensTheGate) {
    Start();
    ppm->EnableMagnet();
    ASSERT_TRUE(PowerUpGenerator::instance->isPowerOnScreen);
    const int before = GemGenerator::instance->gemsCount;
    ppm->OnGemsCollected();
    EXPECT_EQ(GemGenerator::instance->gemsCount, before + 1);
    EXPECT_EQ(h.prefs().GetInt("gemsCount"), before + 1);
    EXPECT_EQ(ui->GemText->text(), std::to_string(before + 1));
    EXPECT_FALSE(PowerUpGenerator::instance->isPowerOnScreen) << "even while a power-up is on";
}

TEST_F(PowerFixture, FirstStartGiftIsGivenOnceAndTheMenuCountAgrees) {
    EXPECT_EQ(h.prefs().GetInt("FirstTimeBoostsGiven"), 1);
    for (const char* key : {"Hover Board", "Jetpacks", "Magnets"}) EXPECT_EQ(h.prefs().GetInt(key), 1) << key;
    EXPECT_EQ(MainMenuController::instance->HoverCount, 1) << "the menu reads the stock after the gift";
    h.prefs().SetInt("Hover Board", 5);
    h.engine().ReloadScene();
    h.Step(2);
    EXPECT_EQ(h.prefs().GetInt("Hover Board"), 5) << "nothing granted on a later start";
    EXPECT_EQ(MainMenuController::instance->HoverCount, 5);
}

}  // namespace
}  // namespace dl
