#include <gtest/gtest.h>

#include "platform/physics_components.hpp"
#include "runner/coin_script.hpp"
#include "scenes/track_templates.hpp"
#include "track/coin_group.hpp"
#include "track/destroy_obstacle.hpp"
#include "track/destroy_on_start.hpp"
#include "track/do_not_distroy.hpp"
#include "track/object_pooling.hpp"
#include "track_world.hpp"

namespace dl {
namespace {

using test::Harness;

// An item with its despawn marker 2 units behind its origin, at its rear end.
const Template kItem{"Item",
                     [](GameObject& root) {
                         auto& marker = root.engine().CreateObject("Despawn Point", &root);
                         // The marker's z is the item's z plus 2, and it is the marker that is
                         // compared with the camera. An item at -2.5 therefore counts as being at
                         // -0.5.
                         marker.transform().SetLocalPosition({0.0f, 0.0f, 2.0f});
                         marker.AddComponent<DestroyObstacle>();
                     },
                     false};

struct PoolFixture : ::testing::Test {
    Harness h;
    ObjectPooling* pool = nullptr;
    GameObject* camera = nullptr;

    void SetUp() override {
        auto& holder = h.engine().CreateObject("Pool");
        pool = &holder.AddComponent<ObjectPooling>();
        // The pool holds a pointer to the template, so the template has to live as long as copies
        // are being made from it.
        pool->objectToPool = &kItem;
        camera = &h.engine().CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>();
        // The game state is shared by the whole process, so it is set again for each test; the
        // markers reclaim nothing unless it is Playing.
        Game::gameState = GameState::Playing;
    }
    // As every generator does: take, place, then activate.
    GameObject& Place(float z) {
        // The copy comes back inactive and still at its last position, so it is moved before it is
        // switched on.
        GameObject& item = pool->GetObject();
        item.transform().SetPosition({0.0f, 0.0f, z});
        item.SetActive(true);
        return item;
    }
    void CameraAt(float z) { camera->transform().SetPosition({0.0f, 0.0f, z}); }
};

// A pool filled up front hands out the same copies, in the same order, as one that makes each
// copy when first needed, and still makes more past its fill.
TEST(PoolPrefill, HandsOutTheSameCopiesAsMakingThemOnDemand) {
    Harness h;
    auto& holder = h.engine().CreateObject("Pool");
    h.engine().Build([&] {
        auto& pool = holder.AddComponent<ObjectPooling>();
        pool.objectToPool = &kItem;
        // The fill is set inside Build, and the copies exist as soon as Build returns, before any
        // frame has run.
        pool.prefill = 3;
    });
    auto* pool = holder.GetComponent<ObjectPooling>();
    ASSERT_EQ(pool->objectArrayList.size(), 3u);
    for (const auto& ref : pool->objectArrayList) EXPECT_FALSE(ref->activeSelf());
    std::vector<GameObject*> taken;
    for (int i = 0; i < 4; ++i) {
        GameObject& item = pool->GetObject();
        // Each copy must be activated before the next request, or the pool would see it as still
        // free and hand it out again.
        item.SetActive(true);
        taken.push_back(&item);
    }
    ASSERT_EQ(pool->objectArrayList.size(), 4u) << "a fourth copy when three are out";
    for (std::size_t i = 0; i < taken.size(); ++i)
        EXPECT_EQ(taken[i], pool->objectArrayList[i].get()) << i;
    // Copies 0, 2 and 3 are still out, so copy 1 is the only one that can come back.
    taken[1]->SetActive(false);
    EXPECT_EQ(&pool->GetObject(), taken[1]) << "the lowest free copy";
}

TEST_F(PoolFixture, ReusesTheLowestFreeCopyWhereItWasLeft) {
    GameObject& first = pool->GetObject();
    EXPECT_FALSE(first.activeSelf()) << "the caller activates, once placed";
    EXPECT_EQ(first.parent(), &pool->gameObject());
    first.SetActive(true);
    GameObject& second = pool->GetObject();
    EXPECT_NE(&second, &first) << "the first copy is in use";
    second.SetActive(true);
    GameObject& third = Place(30.0f);

    first.transform().SetPosition({5.0f, 0.0f, 42.0f});
    first.SetActive(false);
    third.SetActive(false);
    EXPECT_EQ(&pool->GetObject(), &first) << "copies 0 and 2 free: copy 0 comes back";
    EXPECT_EQ(first.transform().position(), glm::vec3(5.0f, 0.0f, 42.0f))
        << "until its caller moves it";
    EXPECT_FALSE(first.activeSelf());
    EXPECT_EQ(pool->objectArrayList.size(), 3u) << "no copy made while one was free";
}

TEST_F(PoolFixture, AnItemBehindTheCameraGoesBackOnlyWhilePlaying) {
    CameraAt(0.0f);
    // With the camera at 0, this marker sits at -2 + 2 = 0 and the next one at -0.5, one on each
    // side of the strict comparison.
    GameObject& level = Place(-2.0f);   // marker exactly at the camera
    GameObject& behind = Place(-2.5f);  // marker half a unit behind
    h.RunFor(0.9);
    EXPECT_TRUE(behind.activeSelf()) << "the first check comes 1 s after activation";
    h.RunFor(0.2);
    EXPECT_FALSE(behind.activeSelf());
    EXPECT_TRUE(level.activeSelf()) << "level with the camera is not behind";

    Game::gameState = GameState::Pause;
    // The marker of the remaining item is now one unit behind, so only the pause can keep it
    // active. It already passed one check unharmed, so its later removal also shows that the check
    // repeats.
    CameraAt(1.0f);
    h.RunFor(2.0);
    EXPECT_TRUE(level.activeSelf()) << "nothing is reclaimed while paused";
    Game::gameState = GameState::Playing;
    h.RunFor(1.0);
    EXPECT_FALSE(level.activeSelf()) << "reclaimed at the first check after play resumes";
}

TEST_F(PoolFixture, AReissuedItemIsCheckedAgainFromItsNewPlace) {
    CameraAt(10.0f);
    GameObject& item = Place(0.0f);
    // The marker is at 2 and the camera at 10, so the first check, 1 s after activation, takes the
    // item back.
    h.RunFor(1.1);
    ASSERT_FALSE(item.activeSelf());
    EXPECT_EQ(&Place(100.0f), &item);
    // The marker is now at 102, well ahead. Three seconds leave room for several checks, so one
    // still using the old place would be noticed.
    h.RunFor(3.0);
    EXPECT_TRUE(item.activeSelf()) << "one activation, one check, from the new place";
}

// A coin's spin is kept by the coin, not its transform: a headless frame turns nothing and moves
// no body, yet the coin's despawn marker (half a coin ahead of it) goes round with the spin as
// before. A second of frames turns it by 120 degrees, carrying the marker to a quarter unit behind
// the coin: with the camera just ahead of the coin, the first check finds the marker behind.
TEST_F(PoolFixture, ACoinsDespawnMarkerGoesRoundWithItsSpin) {
    const Template coinTemplate = scenes::MakeCoinTemplate({});
    pool->objectToPool = &coinTemplate;
    CameraAt(0.0f);
    GameObject& turned = Place(0.2f);  // marker 0.7 ahead unturned, 0.05 behind after 120 degrees
    GameObject& ahead = Place(0.3f);   // 0.05 ahead after 120 degrees
    auto* trigger = turned.GetComponent<Collider>();
    ASSERT_NE(trigger, nullptr);
    h.RunFor(0.5);
    EXPECT_EQ(turned.transform().rotation(), glm::quat(1, 0, 0, 0)) << "the transform stays";
    EXPECT_EQ(trigger->transform().position(), glm::vec3(0.0f, 0.0f, 0.2f));
    const glm::quat half = turned.GetComponent<CoinScript>()->spin();
    EXPECT_NEAR(glm::degrees(glm::angle(half)), 60.0f, 0.01f) << "30 frames of 2 degrees";
    h.RunFor(0.55);
    EXPECT_FALSE(turned.activeSelf()) << "its marker went round behind the camera";
    EXPECT_TRUE(ahead.activeSelf());
}

TEST(CoinGroupReuse, AReissuedGroupHasAllItsCoinsBackInPlace) {
    Harness h;
    const Template groupTemplate = scenes::MakeCoinGroupTemplate();
    auto& pool = h.engine().CreateObject("Coin Group Pool").AddComponent<ObjectPooling>();
    pool.objectToPool = &groupTemplate;
    GameObject& group = pool.GetObject();
    group.SetActive(true);
    std::vector<GameObject*> coins;
    std::vector<glm::vec3> made;
    for (GameObject* c : group.children()) {
        if (c->CompareTag("Coin")) {
            coins.push_back(c);
            // Local positions are recorded because the group itself is moved before the
            // comparison.
            made.push_back(c->transform().localPosition());
        }
    }
    ASSERT_GE(coins.size(), 2u);
    coins[0]->SetActive(false);                               // collected
    coins[1]->transform().SetPosition({40.0f, 3.0f, 12.0f});  // pulled by the magnet
    // Both coins are switched off themselves, not just through their group, so reactivating the
    // group alone would leave them hidden.
    coins[1]->SetActive(false);
    group.SetActive(false);  // fell behind the camera

    ASSERT_EQ(&pool.GetObject(), &group);
    group.transform().SetPosition({5.0f, 10.0f, 300.0f});
    group.SetActive(true);
    for (std::size_t i = 0; i < coins.size(); ++i) {
        EXPECT_TRUE(coins[i]->activeInHierarchy()) << "coin " << i;
        EXPECT_EQ(coins[i]->transform().localPosition(), made[i]) << "coin " << i;
    }
}

TEST(SceneMarkers, DestroyOnStartRemovesItsObjectAndDoNotDistroyOutlivesTheScene) {
    Harness h;
    Engine& e = h.engine();
    e.RegisterScene("First", [](Engine& en) {
        en.CreateObject("Keeper").AddComponent<DoNotDistroy>();
        en.CreateObject("Editor Helper").AddComponent<DestroyOnStart>();
        en.CreateObject("Plain");
    });
    e.RegisterScene("Second", [](Engine&) {});
    e.LoadSceneNow("First");
    // Counted before the first frame, while the helper still exists; a drop of exactly one shows
    // that nothing else was removed.
    const std::size_t built = e.ObjectCount();
    h.Step();
    EXPECT_EQ(e.ObjectCount(), built - 1) << "the helper is gone after its first frame";
    EXPECT_NE(e.Find("Plain"), nullptr);
    // Unlike LoadSceneNow above, the result of this load is looked at only after a further step.
    e.LoadScene("Second");
    h.Step();
    EXPECT_NE(e.Find("Keeper"), nullptr);
    EXPECT_EQ(e.Find("Plain"), nullptr);
}

}  // namespace
}  // namespace dl
