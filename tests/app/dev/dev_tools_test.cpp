// The developer aids over the play scene: the jumps act through the game's own operations, the
// free camera leaves the scene's cameras and the runner alone, clicks reach only what is shown,
// the dialog outlives scene loads, the bend sliders join the scene only on request, and the
// advert buttons drive the stand-in service.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/stored_keys.hpp"
#include "dev_world.hpp"
#include "platform/camera.hpp"
#include "runner/game_play_gui.hpp"
#include "track/curved_world.hpp"
#include "track/gem_generator.hpp"
#include "track/power_up_generator.hpp"

namespace dl {
namespace {

using test::DevWorld;

bool PowerOn(std::string_view name) {
    const auto on = PlayerPowerManager::instance->ActivePowerNames();
    return std::find(on.begin(), on.end(), name) != on.end();
}

struct JumpCase {
    const char* control;
    // Checks the jump's effect; `before` holds what was counted before it.
    std::function<void(DevWorld&)> check;
};

void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.control; }

class Jumps : public DevWorld, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(Jumps, ActInARunThroughTheGamesOwnOperations) {
    Play();
    Click("dialog");
    GetParam().check(*this);
    EXPECT_EQ(Ignored(GetParam().control), "");
}

const JumpCase kJumps[] = {
    {"coins",
     [](DevWorld& w) {
         const int before = GamePlayGUI::instance->coinsCollected;
         w.Click("coins");
         // Picked up, as coins on the track are: banked at the run's end.
         EXPECT_EQ(GamePlayGUI::instance->coinsCollected, before + 100);
     }},
    {"gem",
     [](DevWorld& w) {
         const int before = keys::GemsCount.Read(w.h.prefs());
         // A pickup is on the track: a granted gem is not it, so the pickup gate stays shut.
         PowerUpGenerator::instance->isPowerOnScreen = true;
         w.Click("gem");
         EXPECT_EQ(keys::GemsCount.Read(w.h.prefs()), before + 1);
         EXPECT_EQ(GemGenerator::instance->gemsCount, before + 1);
         EXPECT_TRUE(PowerUpGenerator::instance->isPowerOnScreen);
         const auto stores = w.TraceEvents("store");
         ASSERT_FALSE(stores.empty());
         EXPECT_EQ(stores.back()["key"], "gemsCount");
     }},
    {"magnet",
     [](DevWorld& w) {
         w.Click("magnet");
         EXPECT_TRUE(PowerOn("Magnet"));
         EXPECT_FALSE(w.TraceEvents("powerup").empty());
     }},
    {"jetpack",
     [](DevWorld& w) {
         w.Click("jetpack");
         EXPECT_TRUE(PowerOn("JetPack"));
     }},
    {"hoverboard",
     [](DevWorld& w) {
         w.Click("hoverboard");
         EXPECT_TRUE(PowerOn("HoverBoard"));
     }},
    {"multiplier",
     [](DevWorld& w) {
         w.Click("multiplier");
         EXPECT_TRUE(PowerOn("Multiplier"));
         EXPECT_EQ(GameManager::instance->multiplierFactor, 4);
     }},
    {"inverso",
     [](DevWorld& w) {
         w.Click("inverso");
         EXPECT_TRUE(PowerOn("Inverso"));
     }},
    {"superjump",
     [](DevWorld& w) {
         w.Click("superjump");
         EXPECT_TRUE(PowerOn("Jump"));
     }},
    {"crash",
     [](DevWorld& w) {
         w.Click("crash");
         EXPECT_EQ(Game::gameState.get(), GameState::GameOver);
         EXPECT_TRUE(GameManager::instance->OfferOpen());
         const auto states = w.TraceEvents("state");
         ASSERT_FALSE(states.empty());
         EXPECT_EQ(states.back()["to"], "GameOver");
     }},
};

INSTANTIATE_TEST_SUITE_P(Dev, Jumps, ::testing::ValuesIn(kJumps),
                         [](const auto& info) { return std::string(info.param.control); });

TEST_F(DevWorld, ReviveSpendsAGemOnlyWhileTheOfferIsOpen) {
    keys::GemsCount.Write(h.prefs(), 3);
    LoadScene();  // the gem count is read at scene start
    Play();
    Click("dialog");
    Click("revive");
    EXPECT_EQ(Ignored("revive"), "no revive offer is open");
    EXPECT_EQ(keys::GemsCount.Read(h.prefs()), 3);

    Click("crash");
    Click("revive");
    EXPECT_EQ(Ignored("revive"), "");
    EXPECT_EQ(keys::GemsCount.Read(h.prefs()), 2);
    EXPECT_FALSE(GameManager::instance->OfferOpen());
    // The revive's countdown hands the run back.
    for (int i = 0; i < 300 && Game::gameState != GameState::Playing; ++i) Frame();
    EXPECT_EQ(Game::gameState.get(), GameState::Playing);
}

TEST_F(DevWorld, OutsideARunCoinsAreBankedAndRunJumpsRefused) {
    Click("dialog");
    const int coins = keys::Coins.Read(h.prefs());
    Click("coins");
    EXPECT_EQ(keys::Coins.Read(h.prefs()), coins + 100);
    for (const char* jump : {"magnet", "hoverboard", "crash"}) {
        Click(jump);
        EXPECT_EQ(Ignored(jump), "no run is on") << jump;
    }
    EXPECT_TRUE(PlayerPowerManager::instance->ActivePowerNames().empty());
    EXPECT_NE(Game::gameState.get(), GameState::GameOver);
}

TEST_F(DevWorld, ClicksReachOnlyTheControlsShown) {
    Play();
    // The dialog is closed: its jumps are not there to click.
    Click("crash");
    EXPECT_EQ(Ignored("crash"), "no such control is shown");
    Click("no such thing");
    EXPECT_EQ(Ignored("no such thing"), "no such control is shown");
    EXPECT_EQ(Game::gameState.get(), GameState::Playing);

    Click("dialog");
    EXPECT_EQ(gui.windows, std::vector<std::string>{"Developer"});
    Click("crash");
    EXPECT_EQ(Game::gameState.get(), GameState::GameOver);
    Click("dialog");
    EXPECT_TRUE(gui.windows.empty());
}

TEST_F(DevWorld, TheDialogShowsTheGameAndLivesOnAcrossSceneLoads) {
    Play();
    h.log().Notice("a line logged before the reload");
    Click("dialog");
    EXPECT_TRUE(gui.Shows("state Playing, time scale 1"));
    EXPECT_TRUE(gui.Shows("active, "));
    EXPECT_TRUE(gui.Shows("in use of"));  // the pools
    EXPECT_TRUE(gui.Shows("median"));

    h.engine().ReloadScene();
    Frames(3);
    EXPECT_EQ(gui.windows, std::vector<std::string>{"Developer"});
    EXPECT_TRUE(gui.Shows("a line logged before the reload"));
    // Its jumps reach the new scene's parts.
    const int gems = keys::GemsCount.Read(h.prefs());
    Click("gem");
    EXPECT_EQ(GemGenerator::instance->gemsCount, gems + 1);
}

TEST_F(DevWorld, TheBendSlidersJoinTheSceneOnlyWhenAskedFor) {
    Frames(2);
    EXPECT_EQ(h.engine().FindObjectOfType<CurvedControls>(), nullptr);
    Click("bend");
    auto* controls = h.engine().FindObjectOfType<CurvedControls>();
    ASSERT_NE(controls, nullptr);
    EXPECT_FALSE(controls->Mats.empty());
    EXPECT_TRUE(controls->cam);

    h.engine().ReloadScene();
    Frames(2);
    EXPECT_NE(h.engine().FindObjectOfType<CurvedControls>(), nullptr) << "the new scene has none";
    Click("bend");
    EXPECT_EQ(h.engine().FindObjectOfType<CurvedControls>(), nullptr);
}

// Runs a stretch of a run with the arrows, E and Q pressed now and then and A at one frame;
// with the free camera on or not. Returns the run camera's places and the runner's lanes.
struct Stretch {
    std::vector<glm::vec3> camera;
    std::vector<int> lanes;
    glm::vec3 freeView{0.0f};
};

Stretch RunStretch(bool freeCamera) {
    struct World : DevWorld {
        void TestBody() override {}
    } w;
    w.SetUp();
    w.Play();
    if (freeCamera) {
        w.Click("freecam");
    } else {
        w.Frames(2);
    }
    Stretch s;
    const Key keys[] = {Key::Left, Key::Up, Key::E, Key::Up, Key::Left, Key::E};
    for (int f = 0; f < 240; ++f) {
        w.Frame([&](Input& in) {
            // The arrows only while the free camera takes them: the other run is the game
            // without them.
            if (freeCamera && f % 20 == 5) in.KeyDown(keys[(f / 20) % 6]);
            if (freeCamera && f % 20 == 15) in.KeyUp(keys[(f / 20) % 6]);
            if (f == 120) in.KeyDown(Key::A);
            if (f == 121) in.KeyUp(Key::A);
        });
        const GameObject* cam = w.h.engine().Find("Main Camera");
        s.camera.push_back(cam->transform().position());
        s.lanes.push_back(PlayerScript::instance->currentLane);
    }
    if (const auto* view = w.dev->View()) s.freeView = view->position;
    return s;
}

TEST(FreeCamera, SlidesItsOwnViewAndLeavesTheSceneCamerasAndTheRunnerAlone) {
    const Stretch free = RunStretch(true);
    const Stretch plain = RunStretch(false);
    // The run camera and the runner went exactly as without the free camera and its keys.
    ASSERT_EQ(free.camera.size(), plain.camera.size());
    for (std::size_t i = 0; i < free.camera.size(); ++i) {
        ASSERT_EQ(free.camera[i], plain.camera[i]) << "frame " << i;
        ASSERT_EQ(free.lanes[i], plain.lanes[i]) << "frame " << i;
    }
    // W, A, S and D still steer the runner.
    EXPECT_EQ(plain.lanes.front(), 1);
    EXPECT_EQ(plain.lanes.back(), 0);
    // The free view went where its keys took it (left, ahead and up), not with the run camera.
    EXPECT_LT(free.freeView.x, -10.0f);
    EXPECT_GT(free.freeView.y, free.camera.back().y + 10.0f);
    EXPECT_LT(free.freeView.z, free.camera.back().z - 20.0f);
}

TEST_F(DevWorld, TheFreeCameraDetachesWhereTheShownCameraIsAndComesBack) {
    Frames(2);
    const Camera* shown = MainCamera(h.engine());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(dev->View(), nullptr);
    Click("freecam");
    ASSERT_NE(dev->View(), nullptr);
    const glm::vec3 start = dev->View()->position;
    EXPECT_LT(glm::length(start - shown->transform().position()), 1e-3f);
    // Ten frames of the right arrow: kSpeed units a second to the camera's right.
    for (int i = 0; i < 10; ++i) Frame([](Input& in) { in.KeyDown(Key::Right); });
    const float moved = glm::length(dev->View()->position - start);
    EXPECT_NEAR(moved, app::FreeCamera::kSpeed * 10 * test::Harness::kFrame, 1e-3);
    Frame([](Input& in) { in.KeyUp(Key::Right); });
    Click("freecam");
    EXPECT_EQ(dev->View(), nullptr);
    const auto events = TraceEvents("freecam");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["on"], true);
    EXPECT_EQ(events[1]["on"], false);
}

TEST_F(DevWorld, TheAdvertButtonsDriveTheStandIn) {
    auto& ads = services::Find(h.engine())->localAds();
    Frames(60);  // the service is up and its adverts loaded
    Click("ads");
    EXPECT_EQ(gui.windows, std::vector<std::string>{"Adverts"});

    Click("fill rewarded");
    EXPECT_FALSE(ads.HasFill(services::AdKind::RewardedVideo));
    Click("rewarded reward");
    EXPECT_FALSE(ads.showing()) << "no fill, no video";
    Click("fill rewarded");
    EXPECT_TRUE(ads.HasFill(services::AdKind::RewardedVideo));

    Click("rewarded pause");
    ASSERT_TRUE(ads.showing());
    EXPECT_EQ(ads.showing()->placement, "pause");
    Click("video complete");
    EXPECT_FALSE(ads.showing());
    Frames(2);
    auto completed = [&] {
        int n = 0;
        for (const auto& e : TraceEvents("ad")) n += e["op"] == "completed";
        return n;
    };
    EXPECT_EQ(completed(), 1);

    Frames(60);  // the next video loads
    Click("rewarded reward");
    ASSERT_TRUE(ads.showing());
    Click("video fail");
    EXPECT_FALSE(ads.showing());
    Frames(2);
    EXPECT_EQ(completed(), 1) << "a video closed early pays nothing";

    Click("banner pause");
    EXPECT_EQ(ads.BannersShown(), std::vector<std::string>{"pause"});
    Click("hide all");
    EXPECT_TRUE(ads.BannersShown().empty());

    Click("ads none");
    for (auto kind : {services::AdKind::Interstitial, services::AdKind::RewardedVideo,
                      services::AdKind::Banner, services::AdKind::AppOpen})
        EXPECT_FALSE(ads.HasFill(kind));
    Click("ads all");
    EXPECT_TRUE(ads.HasFill(services::AdKind::RewardedVideo));
    EXPECT_EQ(ads.interstitialCap(), 0.0f);
    Click("ads default");
    EXPECT_GT(ads.interstitialCap(), 0.0f);
}

TEST_F(DevWorld, TheBackgroundSwitchPausesTheRunAndComesBack) {
    Play();
    Click("ads");
    Click("background");
    EXPECT_FALSE(services::Find(h.engine())->focus().hasFocus());
    EXPECT_EQ(Game::gameState.get(), GameState::Pause);
    Click("background");
    EXPECT_TRUE(services::Find(h.engine())->focus().hasFocus());
    const auto focus = TraceEvents("focus");
    ASSERT_EQ(focus.size(), 2u);
    EXPECT_EQ(focus[1]["focus"], true);
}

}  // namespace
}  // namespace dl
