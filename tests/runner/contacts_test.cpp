/*
 * Hands made-up tagged objects straight to the runner's collision handler and checks what each tag
 * does to the run. The fixture loads the play scene, starts a run and only then begins counting
 * gem saves, so each test starts from a live run with a count of zero. Obstacle tests compare game
 * state, death pose, sound, shake and the group noted for a revive; the others cover lanes, coins
 * and power-ups. Results are read through shared singletons such as Game and SoundFxManager, so
 * sound checks that follow a crash compare against a count taken beforehand.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "core/sound_fx_manager.hpp"
#include "hud/ui_controller.hpp"
#include "menus/main_menu_controller.hpp"
#include "platform/animator.hpp"
#include "powerups/player_power_manager.hpp"
#include "runner/camera_shake.hpp"
#include "runner/game_play_gui.hpp"
#include "runner/player_collision_detector.hpp"
#include "runner/player_script.hpp"
#include "scenes/play_scene.hpp"
#include "support/harness.hpp"
#include "support/play_scene.hpp"
#include "support/tags.hpp"

namespace dl {
namespace {

using test::Harness;

struct ContactFixture : test::PlaySceneFixture {
    PlayerCollisionDetector* detector = nullptr;
    // Counts writes to the "gemsCount" key alone; the comparison adds 0 for other keys.
    int saves = 0;

    // The scene has to be loaded before the runner's detector can be looked up. The write listener
    // goes in last, so saves made while loading and starting the run are not counted.
    void SetUp() override {
        LoadScene();
        detector = runner->GetComponent<PlayerCollisionDetector>();
        Play();
        h.Step();
        h.prefs().SetWriteListener(
            [this](std::string_view key, const PrefValue&) { saves += key == "gemsCount"; });
    }
    // An obstacle group with one tagged part, as the track lays them.
    GameObject& Obstacle(const std::string& tag) {
        // The part is made as a child of the group because a contact reports the part, while
        // smashing and reviving act on the whole group. Callers get the part and reach the group
        // through parent().
        auto& group = h.engine().CreateObject("group");
        auto& part = h.engine().CreateObject("part", &group);
        test::Tag(part, tag);
        return part;
    }
    Animator& Model() { return *runner->playerFBX->GetComponent<Animator>(); }
    // The crash's sound and the camera's shake.
    int HitSounds() const { return SoundFxManager::instance->gameOverSound->playCount(); }
    bool Shaking() {
        return h.engine().Find("Main Camera")->GetComponent<CameraShake>()->shaking();
    }
};

// One row is a contact under one mix of protections; crashes is the expected outcome that nearly
// every check in the test derives from.
struct ObstacleCase {
    const char* name;
    const char* tag;
    bool rolling, jetpack, hoverboard;
    bool crashes;
};

class ObstacleContacts : public ContactFixture,
                         public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(ObstacleContacts, CrashUnlessProtected) {
    const auto& c = GetParam();
    runner->isRolling = c.rolling;
    ppm->isJetpackEnabled = c.jetpack;
    ppm->isHoverboatEnabled = c.hoverboard;
    GameObject& part = Obstacle(c.tag);
    GameObject& group = *part.parent();
    // Taken before the contact so that the check is on the difference, whatever was played
    // earlier.
    const int sounds = HitSounds();
    // Called directly with no frame stepped afterwards, so every effect checked below has to
    // happen inside this call.
    detector->OnTriggerEnter(part);
    EXPECT_EQ(Game::gameState.get(), c.crashes ? GameState::GameOver : GameState::Playing);
    EXPECT_EQ(Model().IsTriggerSet("Die"), c.crashes) << "the death pose";
    EXPECT_EQ(HitSounds() - sounds, c.crashes ? 1 : 0);
    EXPECT_EQ(Shaking(), c.crashes);
    EXPECT_EQ(saves, c.crashes ? 1 : 0);
    // What is kept for a revive is the obstacle's group, not the part that was touched.
    if (c.crashes) {
        EXPECT_EQ(GameManager::instance->destroyOnSaveMe, std::vector<ObjectRef>{group.ref()});
    }
    EXPECT_EQ(group.activeSelf(), !c.hoverboard) << "the hoverboard smashes the whole group";
    EXPECT_EQ(h.engine().Find("explodeParticle") != nullptr, c.hoverboard)
        << "the burst plays on a smash";
}

// Rolling saves the runner from LargeBarigade but not from SmallBarigade or Train, while the
// jetpack and the hoverboard get past all the tags tried here. The last row has both a roll and a
// hoverboard: the group must still be smashed, so the roll may not be handled first and let it
// stand.
INSTANTIATE_TEST_SUITE_P(
    Table, ObstacleContacts,
    ::testing::Values(ObstacleCase{"RollUnderLarge", "LargeBarigade", true, false, false, false},
                      ObstacleCase{"RollIntoSmall", "SmallBarigade", true, false, false, true},
                      ObstacleCase{"RollIntoTrain", "Train", true, false, false, true},
                      ObstacleCase{"RunIntoLarge", "LargeBarigade", false, false, false, true},
                      ObstacleCase{"JetpackTrain", "Train", false, true, false, false},
                      ObstacleCase{"JetpackSmall", "SmallBarigade", false, true, false, false},
                      ObstacleCase{"JetpackLarge", "LargeBarigade", false, true, false, false},
                      ObstacleCase{"HoverboardTrain", "Train", false, false, true, false},
                      ObstacleCase{"HoverboardAndRollLarge", "LargeBarigade", true, false, true,
                                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactFixture, SecondObstacleWhileGameOverSavesNothingButMarksTheNewGroup) {
    const int sounds = HitSounds();
    detector->OnTriggerEnter(Obstacle("Train"));
    ASSERT_EQ(saves, 1);
    // The first shake has to be over by now, or the last shake check could not tell a new one from
    // the old.
    h.RunFor(1.0);
    ASSERT_FALSE(Shaking());
    (void)Model().ConsumeTrigger("Die");
    // The first crash's "Die" trigger was consumed above, so finding it set again proves that this
    // second contact set it.
    GameObject& second = Obstacle("SmallBarigade");
    detector->OnTriggerEnter(second);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(Model().IsTriggerSet("Die"));
    EXPECT_EQ(HitSounds(), sounds + 1) << "one crash, one hit sound";
    EXPECT_FALSE(Shaking()) << "and one shake";
    // The list holds just the second group: a new crash replaces the first entry and does not add
    // to it.
    EXPECT_EQ(GameManager::instance->destroyOnSaveMe,
              std::vector<ObjectRef>{second.parent()->ref()});
}

TEST_F(ContactFixture, HoverboardSmashPutsTheRunBackToPlayingAndKeepsTheBoard) {
    ppm->isHoverboatEnabled = true;
    // The state is forced to GameOver first, so that Playing afterwards can only come from the
    // smash.
    Game::gameState = GameState::GameOver;
    detector->OnTriggerEnter(Obstacle("Train"));
    EXPECT_EQ(Game::gameState.get(), GameState::Playing);
    EXPECT_TRUE(ppm->isHoverboatEnabled);
    EXPECT_EQ(Model().currentState(), "Run");
}

// The last swipe goes from lane 1 to lane 2, so the side hit has to give back lane 1.
TEST_F(ContactFixture, SideHitReturnsToTheLaneBeforeTheChange) {
    runner->LeftSwiped();
    runner->RightSwiped();
    runner->RightSwiped();
    ASSERT_EQ(runner->currentLane, 2);
    detector->OnTriggerEnter(Obstacle("Side Collider"));
    EXPECT_EQ(runner->currentLane, 1);
}

TEST_F(ContactFixture, CoinsCountSoundUnlessMutedAndTheTwoThousandthPaysAHoverboard) {
    auto& coin = h.engine().CreateObject("coin");
    test::Tag(coin, "Coin");
    auto* sound = SoundFxManager::instance->coinCollectSound;
    detector->OnTriggerEnter(coin);
    EXPECT_FALSE(coin.activeSelf());
    EXPECT_EQ(sound->playCount(), 1);
    EXPECT_EQ(h.engine().Find("UIController")->GetComponent<UIController>()->coinText->text(), "1");
    // The mute setting is changed between two pickups: the count goes from 1 to 2 while the
    // sound's play count stays at 1.
    h.prefs().SetInt("isMute", 1);
    // The first pickup switched the coin off, so it is switched on again for reuse.
    coin.SetActive(true);
    detector->OnTriggerEnter(coin);
    EXPECT_EQ(sound->playCount(), 1) << "counted silently";
    EXPECT_EQ(GamePlayGUI::instance->coinsCollected, 2);

    const int hover = MainMenuController::instance->HoverCount;
    // Set just short of the reward: the next coin makes 2000 and pays one hoverboard, the one
    // after makes 2001 and pays none. The payment has to show both in the menu's count and in the
    // stored preference.
    GamePlayGUI::instance->coinsCollected = 1999;
    GamePlayGUI::instance->OnCoinCollected();
    EXPECT_EQ(MainMenuController::instance->HoverCount, hover + 1);
    EXPECT_EQ(h.prefs().GetInt("Hover Board"), hover + 1);
    GamePlayGUI::instance->OnCoinCollected();
    EXPECT_EQ(MainMenuController::instance->HoverCount, hover + 1) << "the 2001st pays nothing";
}

TEST_F(ContactFixture, PickupsStartTheirPowerUpAndGoAway) {
    struct Case {
        const char* tag;
        // A pointer to member lets each row name the flag its pickup should set; two different
        // tags share the jetpack's flag.
        const bool PlayerPowerManager::*flag;
    };
    for (const Case& c : {Case{"MagnetPower", &PlayerPowerManager::isMagnetEnabled},
                          Case{"Multiplier", &PlayerPowerManager::isMultiplierEnabled},
                          Case{"Inverso", &PlayerPowerManager::isInversoEnabled},
                          Case{"JatPackPower", &PlayerPowerManager::isJetpackEnabled},
                          Case{"Jump", &PlayerPowerManager::isJetpackEnabled}}) {
        auto& pickup = h.engine().CreateObject("pickup");
        test::Tag(pickup, c.tag);
        // The handle is taken before the contact because the object is gone after the next step,
        // when the plain reference may no longer be used. It then tests as false.
        const ObjectRef ref = pickup.ref();
        detector->OnTriggerEnter(pickup);
        EXPECT_TRUE(ppm->*c.flag) << c.tag;
        h.Step();
        EXPECT_FALSE(ref) << c.tag << " pickup destroyed";
        // Lets time pass before the next pickup, which matters most for the last two rows, as both
        // read the same flag.
        h.RunFor(8.0);
    }
}

}  // namespace
}  // namespace dl
