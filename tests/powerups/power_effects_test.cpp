/*
 * Runs the real play scene under a test harness and checks what the power-ups do to timers, the
 * runner, stored counts and coins. A test usually starts a run, sets off an effect through the
 * power manager, a tap, a key or a pickup, and then steps game time to just before and just after
 * the expected change. Much of the state is reached through global instances such as GameManager
 * and MainMenuController, so tests set the values they depend on first. The first-start gift is
 * checked without a run, because loading the scene is enough to grant it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "hud/ui_controller.hpp"
#include "menus/main_menu_controller.hpp"
#include "platform/animator.hpp"
#include "powerups/player_power_manager.hpp"
#include "runner/game_play_gui.hpp"
#include "runner/player_script.hpp"
#include "runner/swipe_control.hpp"
#include "scenes/play_scene.hpp"
#include "scenes/scene_data.hpp"
#include "support/harness.hpp"
#include "support/play_scene.hpp"
#include "track/gem_generator.hpp"
#include "track/object_pooling.hpp"
#include "track/object_pooling_manager.hpp"
#include "track/power_up_generator.hpp"

namespace dl {
namespace {

using test::Harness;

// SetUp only loads the scene, so a test can look at the menu's state or change the scene before it
// calls Start to begin the run.
struct PowerFixture : test::PlaySceneFixture {
    void SetUp() override { Load(); }
    void Load() { LoadScene(); }
    void Start() {
        Play();
        h.Step();
    }
    // Game seconds a flag stays set after `start`, measured frame by frame.
    double LastsFor(void (PlayerPowerManager::*start)(), const bool PlayerPowerManager::*flag) {
        // Pointers to members let one helper time every power-up: the start function is called on
        // the manager and the flag is read again before each frame.
        PlayerPowerManager& powers = *ppm;
        (powers.*start)();
        // Read after the start and before any step, so the whole effect is measured. The 30-second
        // limit ends the loop when a flag stays set; the result is then about 30 and misses every
        // expected duration.
        const double t0 = h.engine().time().time();
        while (powers.*flag && h.engine().time().time() - t0 < 30.0) h.Step();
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
    // A revive lengthens magnet, multiplier and inverso by saveMeDuration, 7 + 5 = 12, but neither
    // of the two flights. The jump row watches isJetpackEnabled because the jump sets the same
    // flag as the jetpack.
    const Case cases[] = {
        {"magnet", &PlayerPowerManager::EnableMagnet, &PlayerPowerManager::isMagnetEnabled, 7.0,
         12.0},
        {"multiplier", &PlayerPowerManager::EnableMultiplier,
         &PlayerPowerManager::isMultiplierEnabled, 7.0, 12.0},
        {"inverso", &PlayerPowerManager::EnableInverso, &PlayerPowerManager::isInversoEnabled, 7.0,
         12.0},
        {"jetpack", &PlayerPowerManager::EnableJetPack, &PlayerPowerManager::isJetpackEnabled, 2.8,
         2.8},
        {"jump", &PlayerPowerManager::EnableJump, &PlayerPowerManager::isJetpackEnabled, 7.0, 7.0},
    };
    for (const auto& c : cases) {
        // Must be reset for each row, since the row before leaves it at 5.
        GameManager::instance->saveMeDuration = 0.0f;
        EXPECT_NEAR(LastsFor(c.start, c.flag), c.before, 0.03) << c.name;
        h.RunFor(1.0);
        GameManager::instance->saveMeDuration = 5.0f;
        EXPECT_NEAR(LastsFor(c.start, c.flag), c.afterRevive, 0.03) << c.name << " after a revive";
        h.RunFor(1.0);
    }
}

// The second start at 5 s moves the end from 7 s to 12 s. The checks stand at 11.9 s and 12.1 s,
// on either side of it.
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
    // 2.85 s in all, just past the jetpack's 2.8 s, so the boost and the flags must already be
    // back while the runner may still be in the air.
    h.RunFor(0.85);
    EXPECT_FALSE(ppm->isJetpackEnabled);
    EXPECT_FLOAT_EQ(runner->speedBoostDueToJetPack, 1.0f);
    EXPECT_EQ(runner->isJetPackActive, 0);
    EXPECT_FALSE(PowerUpGenerator::instance->isPowerOnScreen);
    h.RunFor(3.0);
    EXPECT_TRUE(runner->controller->isGrounded());
    EXPECT_FALSE(ppm->isJetPackJustTurnedOff) << "cleared on landing";
    // Read once the runner is down; the exact comparison a second later would show any lift left
    // over from the flight.
    const float y = runner->transform().position().y;
    h.RunFor(1.0);
    EXPECT_FLOAT_EQ(runner->transform().position().y, y) << "runs on without climbing";
}

TEST_F(PowerFixture, HoverboardLastsFourteenGameSecondsPlusFlightTime) {
    Start();
    // Two boards, in the store (which a spend reads) and on the menu's counter.
    h.prefs().SetInt("Hover Board", 2);
    MainMenuController::instance->HoverCount = 2;
    // EnableHoverBoat gives a coroutine, which needs a component to run it. No frame is stepped
    // before the next checks, so the board must be spent before the coroutine first waits.
    auto* swipe = h.engine().Find("Main Camera")->GetComponent<SwipeControl>();
    swipe->StartCoroutine(ppm->EnableHoverBoat());
    EXPECT_EQ(MainMenuController::instance->HoverCount, 1);
    EXPECT_EQ(h.prefs().GetInt("Hover Board"), 1);
    EXPECT_EQ(runner->isHoverBoatActive, 1);
    h.RunFor(5.0);
    ppm->EnableJetPack();
    const float fillAtJetpack = ui->HoverBoatBar->fillAmount;
    h.RunFor(2.7);
    // One half-second step drains 0.5 / 14 = 0.0357 of the bar, so the tolerance lets through a
    // single step and not two.
    EXPECT_NEAR(ui->HoverBoatBar->fillAmount, fillAtJetpack, 0.037f)
        << "stands still during the flight";
    // 14 s of draining plus the flight, less the half-second step already under way when it began.
    h.RunFor(16.2 - 7.7);
    // Now 16.2 s after the start. The end is due at about 14 + 2.8 - 0.5 = 16.3 s, and the next
    // check comes at 16.9 s.
    EXPECT_TRUE(ppm->isHoverboatEnabled);
    h.RunFor(0.7);
    EXPECT_FALSE(ppm->isHoverboatEnabled);
    h.RunFor(0.2);
    EXPECT_EQ(runner->isHoverBoatActive, 0);
}

TEST_F(PowerFixture, GemPickupCountsStoresAndOpensTheGate) {
    Start();
    ppm->EnableMagnet();
    // The magnet is there to set this flag. Without it the last check would pass even if the gem
    // did nothing.
    ASSERT_TRUE(PowerUpGenerator::instance->isPowerOnScreen);
    const int before = GemGenerator::instance->gemsCount;
    ppm->OnGemsCollected();
    EXPECT_EQ(GemGenerator::instance->gemsCount, before + 1);
    EXPECT_EQ(h.prefs().GetInt("gemsCount"), before + 1);
    EXPECT_EQ(ui->GemText->text(), std::to_string(before + 1));
    EXPECT_FALSE(PowerUpGenerator::instance->isPowerOnScreen) << "even while a power-up is on";
}

// No Start here: the gift comes with loading the scene, and the menu must count its boards after
// that.
TEST_F(PowerFixture, FirstStartGiftIsGivenOnceAndTheMenuCountAgrees) {
    EXPECT_EQ(h.prefs().GetInt("FirstTimeBoostsGiven"), 1);
    for (const char* key : {"Hover Board", "Jetpacks", "Magnets"})
        EXPECT_EQ(h.prefs().GetInt(key), 1) << key;
    EXPECT_EQ(MainMenuController::instance->HoverCount, 1)
        << "the menu reads the stock after the gift";
    // With 5 in the store, a second gift would show as 6.
    h.prefs().SetInt("Hover Board", 5);
    h.engine().ReloadScene();
    h.Step(3);  // the load, the loading screen, the menu's start-up
    EXPECT_EQ(h.prefs().GetInt("Hover Board"), 5) << "nothing granted on a later start";
    EXPECT_EQ(MainMenuController::instance->HoverCount, 5);
}

// A plain TEST, because the store has to be filled before the scene loads and the fixture loads it
// in SetUp. The gift adds one to each stock, 10 to 11 and 2 to 3, and a missing stock counts as 0.
TEST(FirstStartGift, AddsToTheStocksAStoreAlreadyHoldsWhenItsFlagIsLostOrUnusable) {
    // A reset clears the flag; a row the game cannot read as a number reads as no flag at all.
    for (const bool unusableFlag : {false, true}) {
        test::Harness h;
        if (unusableFlag) h.prefs().SetString("FirstTimeBoostsGiven", "yes");
        h.prefs().SetInt("Magnets", 10);
        h.prefs().SetInt("Jetpacks", 2);
        test::LoadPlayScene(h);
        EXPECT_EQ(h.prefs().GetInt("FirstTimeBoostsGiven"), 1);
        EXPECT_EQ(h.prefs().GetInt("Magnets"), 11) << unusableFlag;
        EXPECT_EQ(h.prefs().GetInt("Jetpacks"), 3) << unusableFlag;
        EXPECT_EQ(h.prefs().GetInt("Hover Board"), 1) << unusableFlag;
    }
}

}  // namespace
}  // namespace dl

namespace dl {
namespace {

TEST_F(PowerFixture, DoubleTapAndSpaceStartTheHoverboardOnlyWhenAllowed) {
    Start();
    auto& input = h.engine().input();
    // The touch has to go in between BeginFrame and RunFrame to belong to the frame that reads it,
    // so Step cannot be used here.
    auto tap = [&](int count) {
        h.engine().BeginFrame(test::Harness::kFrame);
        input.AddTouch({{288, 512}, TouchPhase::Began, count});
        h.engine().RunFrame();
    };
    // The stock as stored decides, not the menu's count in memory: another process (the prefs
    // command beside the game) may have spent or added some since the menu last counted.
    struct StockCase {
        int stored;
        int inMemory;
        bool starts;
    };
    // Refusals are tested first: once a board is running, isHoverboatEnabled is true and can no
    // longer show that a tap was turned down.
    for (const StockCase c : {StockCase{0, 0, false}, StockCase{0, 3, false}}) {
        h.prefs().SetInt("Hover Board", c.stored);
        MainMenuController::instance->HoverCount = c.inMemory;
        tap(2);
        EXPECT_EQ(ppm->isHoverboatEnabled, c.starts)
            << "stored " << c.stored << ", in memory " << c.inMemory;
    }
    h.prefs().SetInt("Hover Board", 2);
    MainMenuController::instance->HoverCount = 0;
    // Set by hand, so the refusal is tested without a real power-up and its timer.
    ppm->isPowerUpEnable = true;
    tap(2);
    EXPECT_FALSE(ppm->isHoverboatEnabled) << "a timed power-up is running";
    ppm->isPowerUpEnable = false;
    tap(1);
    EXPECT_FALSE(ppm->isHoverboatEnabled) << "a single tap";
    tap(2);
    EXPECT_TRUE(ppm->isHoverboatEnabled) << "two stored, none in memory";
    EXPECT_EQ(h.prefs().GetInt("Hover Board"), 1);
    EXPECT_EQ(MainMenuController::instance->HoverCount, 1) << "the menu follows the store";

    // The space key does not look at the run state.
    Game::gameState = GameState::GameOver;
    // The first board is still on, so its flag proves nothing here; the count going from 1 to 0
    // shows that another was started.
    h.engine().BeginFrame(test::Harness::kFrame);
    input.KeyDown(Key::Space);
    h.engine().RunFrame();
    EXPECT_EQ(MainMenuController::instance->HoverCount, 0) << "a second board started and consumed";
}

TEST_F(PowerFixture, JetpackLineStartsOneHundredAndSixAheadAndSwitchesLanes) {
    Start();
    GameManager::instance->numberOfUpperCoins = 25;
    // Lane 0 is at x = -5. Starting off the centre makes the switch at the tenth coin visible.
    runner->currentLane = 0;
    h.Step(10);
    // The runner keeps moving while the coins are laid, so the distance of 106 is measured from
    // where it was when the jetpack started.
    const float z0 = runner->transform().position().z;
    ppm->EnableJetPack();
    h.RunFor(0.6);
    std::vector<glm::vec3> coins;
    auto* pool = ObjectPoolingManager::instance->coinPool;
    for (auto& ref : pool->objectArrayList) {
        // The pool may hold coins of the track as well; those of the flight are picked out by
        // their exact height.
        if (ref && ref->activeSelf() &&
            ref->transform().position().y == GameManager::instance->jetPackHeight)
            coins.push_back(ref->transform().position());
    }
    ASSERT_EQ(coins.size(), 25u);
    // The pool's order need not follow the road, and the checks below rely on index 0 being the
    // nearest coin.
    std::sort(coins.begin(), coins.end(), [](auto& a, auto& b) { return a.z < b.z; });
    EXPECT_NEAR(coins[0].z - z0, 106.0f, 0.01f);
    EXPECT_NEAR(coins[1].z - coins[0].z, 6.0f, 1e-3f);
    EXPECT_FLOAT_EQ(coins[0].x, -5.0f);
    EXPECT_FLOAT_EQ(coins[8].x, -5.0f);
    EXPECT_FLOAT_EQ(coins[9].x, 0.0f) << "the 10th coin is the first of the centre lane";
    EXPECT_FLOAT_EQ(coins[19].x, 0.0f) << "x is not 12, so every switch goes to the centre";
}

TEST_F(PowerFixture, JumpPowerUpPlacesTheJumpCoinsAhead) {
    Start();
    // Read before the jump with no frame in between, so the exact comparison with z + 20 holds.
    const float z = runner->transform().position().z;
    ppm->EnableJump();
    GameObject* set = h.engine().Find("JumpCoins");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->transform().position(), glm::vec3(-5.0f, 40.0f, z + 20.0f));
}

TEST_F(PowerFixture, TheJumpCoinsGoOnceTheCameraIsPastTheLastOfThem) {
    // Without obstacles nothing can end the run before the camera has passed the coins.
    if (GameObject* blocks = h.engine().Find("All Blocks")) blocks->SetActive(false);
    Start();
    ppm->EnableJump();
    GameObject* set = h.engine().Find("JumpCoins");
    ASSERT_NE(set, nullptr);
    // The reference turns false once the set is destroyed, whereas the plain pointer must not be
    // used after that.
    const ObjectRef ref = set->ref();
    float last = 0.0f;
    // The farthest coin is noted now, while the set is sure to exist.
    for (const GameObject* c : set->children()) last = std::max(last, c->transform().position().z);
    const Transform& camera = h.engine().Find("Main Camera")->transform();
    while (camera.position().z <= last) {
        h.Step();
        ASSERT_TRUE(ref) << "gone before the camera passed its last coin";
    }
    h.RunFor(1.1);  // the next once-a-second check
    EXPECT_FALSE(ref) << "a long run would keep every super jump's coins";
}

}  // namespace
}  // namespace dl

namespace dl {
namespace {

// Lays every kind of pickup in the runner's lane and lets it run into them through the physics.
TEST_F(PowerFixture, RunningIntoEachPickupStartsItsPowerUp) {
    // A clear road: no obstacle blocks.
    if (GameObject* blocks = h.engine().Find("All Blocks")) blocks->SetActive(false);
    Start();
    // The generator's list may name a template more than once, so each is kept only at its first
    // appearance and tried once.
    std::vector<const Template*> kinds;
    for (const Template* t : PowerUpGenerator::instance->powerUps) {
        if (std::find(kinds.begin(), kinds.end(), t) == kinds.end()) kinds.push_back(t);
    }
    struct Expect {
        const char* tag;
        const char* power;  // in the frame record's list; empty for the gem
    };
    // Tags are compared letter for letter with those of the templates, so their spelling here has
    // to match, JatPackPower included.
    const Expect expects[] = {{"MagnetPower", "Magnet"},
                              {"JatPackPower", "JetPack"},
                              {"Multiplier", "Multiplier"},
                              {"Inverso", "Inverso"},
                              {"Jump", "Jump"},
                              {"Gem", ""}};
    int seen = 0;
    for (const Template* t : kinds) {
        // Only z is used: the pickup lies 40 ahead in the centre lane. The runner has 2 s to reach
        // it, which takes an average of at least 20 units a second.
        const glm::vec3 at = runner->transform().position() + glm::vec3(0.0f, 0.0f, 40.0f);
        GameObject& pickup = h.engine().Instantiate(*t, {0.0f, 0.0f, at.z});
        // Copied, because the pickup may be destroyed before the messages and the table lookup
        // need its tag.
        const std::string tag = pickup.tag();
        const ObjectRef ref = pickup.ref();
        const int gems = GemGenerator::instance->gemsCount;
        h.RunFor(2.0);
        EXPECT_FALSE(ref) << tag << " is taken";
        for (const auto& e : expects) {
            if (tag != e.tag) continue;
            ++seen;
            if (*e.power) {
                const auto on = ppm->ActivePowerNames();
                EXPECT_NE(std::find(on.begin(), on.end(), std::string_view(e.power)), on.end())
                    << tag;
            } else {
                EXPECT_EQ(GemGenerator::instance->gemsCount, gems + 1);
            }
        }
        // Longer than the 7 s of the longest power-up without a revive, so one kind cannot pass
        // for the effect of the next.
        h.RunFor(12.0);  // let it end and the runner land
    }
    // A tag outside the table is skipped without a failure of its own, so this count is what shows
    // that all six were met.
    EXPECT_EQ(seen, 6) << "the track offers every kind";
}

// The super jump's coins lie on the path the flying runner takes, at any speed: a runner that stays
// in its lane collects every coin of that lane, and no coin comes near the following camera.
struct JumpCoinsAtSpeed : PowerFixture, ::testing::WithParamInterface<int> {};

TEST_P(JumpCoinsAtSpeed, LieOnTheFlightPathAndStayClearOfTheCamera) {
    if (GameObject* blocks = h.engine().Find("All Blocks")) blocks->SetActive(false);
    Start();
    // Set before the jump, so that the coins are laid out for the speed under test.
    runner->speed = static_cast<float>(GetParam());
    const int before = GamePlayGUI::instance->coinsCollected;
    ppm->EnableJump();
    GameObject* set = h.engine().Find("JumpCoins");
    ASSERT_NE(set, nullptr);
    std::vector<ObjectRef> ownLane;
    for (GameObject* c : set->children())
        if (std::abs(c->transform().position().x - runner->transform().position().x) < 0.1f)
            ownLane.push_back(c->ref());
    // Each coin counts for 6 units of road over a flight of 7 s, with 30 units to spare. At speed
    // 30 that is 210 - 30 = 180, or 30 coins; at 60 it is 390, or 65.
    ASSERT_GE(ownLane.size() * 6.0f, runner->speed * 7.0f - 30.0f) << "coins for the whole flight";
    const Transform& camera = h.engine().Find("Main Camera")->transform();
    float nearest = 1e9f;
    // The super jump shares the jetpack's flag, so the loop lasts exactly as long as the flight.
    while (ppm->isJetpackEnabled) {
        h.Step();
        // Coins already taken are inactive and left out. The distance runs from a point 2.5 above
        // each coin's position to the camera, and the smallest over all frames is kept.
        for (GameObject* c : set->children())
            if (c->activeSelf())
                nearest = std::min(nearest, glm::length(c->transform().position() +
                                                        glm::vec3(0, 2.5f, 0) - camera.position()));
    }
    // Every coin of the runner's lane is taken (a coin of the track may be taken on the way too).
    for (const ObjectRef& c : ownLane)
        EXPECT_TRUE(!c || !c->activeSelf()) << "a coin of the lane was missed";
    EXPECT_GE(GamePlayGUI::instance->coinsCollected - before, static_cast<int>(ownLane.size()));
    EXPECT_GT(nearest, 3.0f) << "a coin came up to the camera";
}

// The speed becomes the end of the test's name, where GoogleTest accepts only letters, digits and
// underscores; a whole number meets that.
INSTANTIATE_TEST_SUITE_P(Speed, JumpCoinsAtSpeed, ::testing::Values(30, 45, 60),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
}  // namespace dl
