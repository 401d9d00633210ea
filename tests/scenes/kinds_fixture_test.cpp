// A power-up and an obstacle kind that the game does not have, added through their tables alone:
// the scene data takes their tags and letter, the track builder makes and places them, the runner's
// contacts, the HUD, the booster's autopilot and the bot handle them as their rows say, and nothing
// else in the game names them. docs/ARCHITECTURE.md says how a real one is added.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bot/track_view.hpp"
#include "core/game.hpp"
#include "hud/ui_controller.hpp"
#include "platform/engine.hpp"
#include "platform/physics_components.hpp"
#include "platform/visual.hpp"
#include "powerups/player_power_manager.hpp"
#include "powerups/power_kinds.hpp"
#include "runner/player_collision_detector.hpp"
#include "runner/player_script.hpp"
#include "scenes/scene_data.hpp"
#include "scenes/track_data.hpp"
#include "scenes/track_templates.hpp"
#include "support/play_scene.hpp"
#include "support/process.hpp"
#include "track/contact_tags.hpp"
#include "track/layout_check.hpp"
#include "track/object_pooling_manager.hpp"
#include "track/obstacle_kinds.hpp"
#include "track/power_up_generator.hpp"

namespace dl {
namespace {

constexpr ItemType kGateItem{7};

// A gate: a board across the lane that, unlike the large barricade, a roll does not get under;
// the autopilot jumps it and the bot takes it for a low barrier.
ObstacleKind Gate() {
    ObstacleKind k;
    k.name = "FixtureGate";
    k.poolName = "Fixture Gate Pool";
    k.tag = "FixtureGate";
    k.item = kGateItem;
    k.letter = 'G';
    k.look = MeshKind::Fan;
    k.body = ObstacleBody::HighBar;
    k.hit = ObstacleHit::Crash;
    k.autopilot = AutopilotMove::Jump;
    k.hazard = HazardKind::SmallBarricade;
    return k;
}

constexpr std::string_view kBoostName = "FixtureBoost";

// A boost with no operations of its own: the power-up manager's StartTimed runs it from its row.
PowerKind Boost() {
    PowerKind k;
    k.name = kBoostName;
    k.pickupTag = "FixturePower";
    k.pickupLook = MeshKind::Cloud;
    k.icon = "fixture";
    k.iconIndex = 5;
    k.bar = PowerBar::Timed;
    k.duration = PowerDuration::Base;
    k.start = [](PlayerPowerManager& p) {
        p.StartTimed(PowerKinds::WithPickupTag("FixturePower")->power);
    };
    k.isOn = [](const PlayerPowerManager& p) { return p.IsInvoking(kBoostName); };
    k.botValue = 33.0f;
    k.bannerTitle = "Fixture";
    k.bannerLine = "A boost of the test's own";
    return k;
}

struct KindsFixture : ::testing::Test {
    ObstacleKinds::Registration gate{Gate()};
    PowerKinds::Registration boost{Boost()};
};

// The shipped track, with the gate in the first block's centre lane and the boost the only pickup.
data::TrackData TrackWithFixtures() {
    test::ScratchDir dir;
    std::ifstream in(std::string(DASHLINE_SOURCE_DIR) + "/data/track.json");
    nlohmann::json track = nlohmann::json::parse(in);
    track["BlockManager"]["firstBlock"] = {
        {"name", "Gate"}, {"left", "N N N N"}, {"center", "N G N N"}, {"right", "N N N N"}};
    track["PowerUpGenerator"]["powerUps"] = {{{"pickup", "FixturePower"}}};
    return data::LoadTrackData(dir.Write("track.json", track.dump()));
}

TEST_F(KindsFixture, TheSceneDataTakesTheirLetterAndTagAndTheTrackBuilderMakesAndPlacesThem) {
    const data::TrackData track = TrackWithFixtures();
    EXPECT_EQ(track.firstBlock.lanes[1][1], kGateItem);
    EXPECT_EQ(track.powerUps.at(0).pickup, "FixturePower");
    // Passed like the barricades its body is like: a gate in every lane leaves a way through.
    EXPECT_FALSE(FirstImpassableSlot({{{kGateItem}, {kGateItem}, {kGateItem}}}));

    test::Harness h;
    data::SceneData d = test::GameData();
    d.track = track;
    test::LoadPlayScene(h, d);
    ObjectPoolingManager* pools = ObjectPoolingManager::instance;
    ASSERT_NE(pools, nullptr);
    ObjectPooling* pool = pools->PoolOf(gate.kind());
    ASSERT_NE(pool, nullptr) << "the builder made the kind a pool";
    EXPECT_EQ(pool->gameObject().name(), "Fixture Gate Pool");
    // One gate in a layout, out in up to six blocks at once (the four laid and two passed).
    EXPECT_EQ(pool->prefill, 6u);
    // The first block placed one copy, with the row's look and the tag on its board.
    std::vector<GameObject*> placed;
    for (MeshRenderer* r : h.engine().FindObjectsOfType<MeshRenderer>(false))
        if (r->mesh == MeshKind::Fan && r->gameObject().name() == "FixtureGate")
            placed.push_back(&r->gameObject());
    ASSERT_EQ(placed.size(), 1u);
    const GameObject* board = placed[0]->FindChild("Board");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->tag(), "FixtureGate");
    EXPECT_EQ(board->tagId(), gate.kind().id);
    EXPECT_NEAR(placed[0]->transform().position().z, -30.0f + 20.0f + 18.0f, 1e-3f)
        << "in slot 1 of the first block";

    // The pickup generator offers the boost's pickup, tagged and drawn as its row says.
    ASSERT_NE(PowerUpGenerator::instance, nullptr);
    ASSERT_EQ(PowerUpGenerator::instance->powerUps.size(), 1u);
    GameObject& pickup = h.engine().Instantiate(*PowerUpGenerator::instance->powerUps[0]);
    EXPECT_EQ(pickup.tag(), "FixturePower");
    EXPECT_EQ(pickup.tagId(), boost.kind().id);
    ASSERT_NE(pickup.GetComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(pickup.GetComponent<MeshRenderer>()->mesh, MeshKind::Cloud);
}

// The runner on an open road, with the fixtures placed by hand.
struct KindsOnTheRoad : KindsFixture {
    test::Harness h;
    std::vector<std::unique_ptr<Template>> templates;
    PlayerScript* runner = nullptr;
    UIController* ui = nullptr;

    void SetUp() override {
        data::SceneData d;
        d.gameManager.lanePositions = {-5.0f, 0.0f, 5.0f};
        d.gameManager.playerStartSpeed = 30.0f;
        test::LoadPlayScene(h, d);
        runner = PlayerScript::instance;
        ui = h.engine().Find("UIController")->GetComponent<UIController>();
        ASSERT_TRUE(runner && ui && PlayerPowerManager::instance);
    }
    GameObject& Place(Template t, int lane, float z) {
        templates.push_back(std::make_unique<Template>(std::move(t)));
        GameObject& o = h.engine().Instantiate(*templates.back(), {-5.0f + 5.0f * lane, 0.0f, z});
        o.SetActive(true);
        return o;
    }
    void RunTo(float z) {
        while (runner->transform().position().z < z && Game::gameState == GameState::Playing)
            h.Step();
    }
};

TEST_F(KindsOnTheRoad, TheBoostIsPickedUpShownOnItsOwnIconTimedAndValuedByItsRow) {
    // The HUD made the row's icon in its place among the shared bar's icons.
    ASSERT_EQ(ui->powerUpImage.size(), 6u);
    ASSERT_NE(ui->powerUpImage[5], nullptr);
    EXPECT_EQ(ui->powerUpImage[5]->sprite, "fixture");

    Place(scenes::MakePickupTemplate(boost.kind()), 1, 40.0f);
    h.Step(2);  // the bodies are made at the next physics step
    bot::TrackView view;
    bot::LookAhead(h.engine(), {-5.0f, 0.0f, 5.0f}, 0.0f, 100.0f, view);
    ASSERT_EQ(view.lanes[1].prizes.size(), 1u);
    EXPECT_EQ(view.lanes[1].prizes[0].value, 33.0f) << "the bot values it as its row says";

    test::PlayFromMenu(h);
    RunTo(45.0f);
    PlayerPowerManager& ppm = *PlayerPowerManager::instance;
    ASSERT_EQ(ppm.ActivePowerNames(), (std::vector<std::string_view>{kBoostName}))
        << "the contact started it";
    EXPECT_TRUE(ui->powerUpImage[5]->gameObject().activeSelf());
    EXPECT_TRUE(ui->Bar->gameObject().activeSelf());
    EXPECT_TRUE(PowerUpGenerator::instance->isPowerOnScreen) << "no pickup while it is on";

    // The row's duration: the run controller's power duration (7 s).
    h.RunFor(6.8);
    EXPECT_EQ(ppm.ActivePowerNames().size(), 1u);
    h.RunFor(0.4);
    EXPECT_TRUE(ppm.ActivePowerNames().empty());
    EXPECT_FALSE(ui->powerUpImage[5]->gameObject().activeSelf());
    EXPECT_FALSE(PowerUpGenerator::instance->isPowerOnScreen);
}

TEST_F(KindsOnTheRoad, TheGateCrashesEvenARollingRunnerAsItsRowSays) {
    GameObject& item = Place(scenes::MakeObstacleTemplate(gate.kind()), 1, 400.0f);
    GameObject* board = item.FindChild("Board");
    ASSERT_NE(board, nullptr);
    test::PlayFromMenu(h);
    auto* detector = runner->GetComponent<PlayerCollisionDetector>();
    runner->isRolling = true;
    detector->OnTriggerEnter(*board);
    EXPECT_EQ(Game::gameState, GameState::GameOver) << "a large barricade would have let it pass";
}

TEST_F(KindsOnTheRoad, TheBotSeesTheGateAsItsRowSaysAndTheAutopilotJumpsIt) {
    Place(scenes::MakeObstacleTemplate(gate.kind()), 1, 40.0f);
    h.Step(2);
    bot::TrackView view;
    bot::LookAhead(h.engine(), {-5.0f, 0.0f, 5.0f}, 0.0f, 100.0f, view);
    ASSERT_EQ(view.lanes[1].hazards.size(), 1u);
    EXPECT_EQ(view.lanes[1].hazards[0].kind, HazardKind::SmallBarricade);

    PlayerPowerManager::instance->isBoosterEnabled = true;
    test::PlayFromMenu(h);
    bool jumped = false;
    while (runner->transform().position().z < 70.0f && Game::gameState == GameState::Playing) {
        h.Step();
        const float z = runner->transform().position().z;
        if (z > 40.0f && z < 60.0f) jumped |= runner->transform().position().y > 2.3f;
    }
    EXPECT_TRUE(jumped) << "the autopilot jumped over the board";
    EXPECT_EQ(Game::gameState, GameState::Playing);
}

TEST(Kinds, EveryTagIsSpelledOnceAndNumberedOnce) {
    std::vector<std::string_view> texts{tags::kCoinText, tags::kSideColliderText,
                                        tags::kCoinCollectorText};
    std::vector<TagId> ids{tags::kCoin, tags::kSideCollider, tags::kCoinCollector};
    // Rows of one kind may share a tag text (the two train colours), but no other row may.
    for (const ObstacleKind& k : ObstacleKinds::All()) {
        ids.push_back(k.id);
        EXPECT_EQ(ObstacleKinds::Find(k.id), &k);
        EXPECT_EQ(ItemFromLetter(k.letter), k.item) << k.name;
        if (!k.tag.empty() && std::find(texts.begin(), texts.end(), k.tag) == texts.end())
            texts.push_back(k.tag);
    }
    for (const PowerKind& k : PowerKinds::All()) {
        ids.push_back(k.id);
        EXPECT_EQ(&PowerKinds::Of(k.power), &k);
        if (k.pickupTag.empty()) continue;
        EXPECT_EQ(PowerKinds::WithPickup(k.id), &k);
        EXPECT_EQ(std::find(texts.begin(), texts.end(), k.pickupTag), texts.end())
            << k.pickupTag << " is another kind's tag";
        texts.push_back(k.pickupTag);
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(std::count(ids.begin(), ids.end(), TagId{0}), 0);
}

}  // namespace
}  // namespace dl
