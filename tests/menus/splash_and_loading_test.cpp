// From launch to the menu: the splash, its fade, the first loading wait, and every later load of
// the play scene showing the menu in its first frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stored_keys.hpp"
#include "menus/loading.hpp"
#include "menus/menu_world.hpp"
#include "platform/tween.hpp"
#include "platform/ui.hpp"
#include "scenes/splash_scene.hpp"

namespace dl {
namespace {

using test::MenuWorld;

struct Launch : ::testing::Test {
    MenuWorld w;
    double now() { return w.h.engine().time().time(); }
    void Boot() {
        scenes::RegisterScenes(w.h.engine(), test::GameData());
        w.h.engine().LoadSceneNow(scenes::kSplashScene);
    }
    // Steps until `done` holds or `limit` seconds of game time pass; the game time it took.
    template <class Fn>
    double Until(Fn done, double limit = 20.0) {
        const double from = now();
        while (!done() && now() - from < limit) w.h.Step();
        return now() - from;
    }
};

TEST_F(Launch, SplashThreeSecondsFadeOneSecondThenFiveSecondsOfLoadingBeforeTheMenu) {
    Boot();
    auto* fade = w.Object("Fade")->GetComponent<OpenCloseAnimation>();
    const double fadeAt = Until([&] { return fade->isOpen(); });
    EXPECT_NEAR(fadeAt, 3.0, 1.0 / 60 + 1e-6);
    const double playScene =
        fadeAt + Until([&] { return w.h.engine().activeSceneName() == "Game Play"; });
    EXPECT_NEAR(playScene, 4.0, 2.0 / 60 + 1e-6);
    EXPECT_TRUE(w.Shown("LoadingScreen"));
    EXPECT_FALSE(w.Shown("MainMenuController"));
    EXPECT_FALSE(loading::isFirst);
    const double menu = playScene + Until([&] { return MainMenuController::instance != nullptr; });
    EXPECT_NEAR(menu, 9.0, 3.0 / 60 + 1e-6);
    EXPECT_FALSE(w.Shown("LoadingScreen"));
    EXPECT_TRUE(w.Shown("MainPanel"));
    EXPECT_TRUE(loading::isFirst);
}

TEST_F(Launch, AStoredSelectionRequestAtLaunchIsClearedByTheFirstWaitAndIgnored) {
    w.h.prefs().SetInt("isCSFirst", 1);
    Boot();
    Until([&] { return MainMenuController::instance != nullptr; });
    EXPECT_EQ(w.h.prefs().GetInt("isCSFirst"), 0);
    EXPECT_FALSE(w.Shown("CharacterManager"));
}

TEST_F(Launch, EveryWayBackToThePlaySceneShowsTheMenuInItsFirstFrame) {
    Boot();
    Until([&] { return MainMenuController::instance != nullptr; });
    // Restart, home (build index 1) and the main-menu button ("Main Menu").
    const std::vector<std::function<void()>> ways = {
        [&] { w.h.engine().ReloadScene(); },
        [&] { w.h.engine().LoadScene(1); },
        [&] { w.h.engine().LoadScene("Main Menu"); },
    };
    for (std::size_t i = 0; i < ways.size(); ++i) {
        ways[i]();
        w.h.Step();  // the load happens at the end of this frame
        w.h.Step();  // the scene's first frame
        EXPECT_FALSE(w.Shown("LoadingScreen")) << "way " << i;
        EXPECT_TRUE(w.Object("MainMenuController")->activeSelf()) << "way " << i;
        w.h.Step();
        EXPECT_TRUE(w.Shown("MainPanel")) << "way " << i;
    }
}

TEST_F(Launch, ALaterLoadWithTheStoredRequestOpensTheSelectionTooAndClearsIt) {
    Boot();
    Until([&] { return MainMenuController::instance != nullptr; });
    w.h.prefs().SetInt("isCSFirst", 1);
    w.h.engine().ReloadScene();
    w.h.Step(3);
    EXPECT_TRUE(w.Shown("MainMenuController"));
    EXPECT_TRUE(w.Shown("CharacterManager"));
    EXPECT_EQ(w.h.prefs().GetInt("isCSFirst"), 0);
    w.h.engine().ReloadScene();
    w.h.Step(3);
    EXPECT_FALSE(w.Shown("CharacterManager")) << "the next load shows the menu only";
}

// The loading screen's bar fills with the game clock that its wait counts: empty as the screen
// comes, full as the menu takes over, standing still while the clock does, whatever real time
// passes.
TEST_F(Launch, TheLoadingBarFillsWithTheGameClockOverTheWait) {
    Boot();
    Until([&] { return w.h.engine().activeSceneName() == "Game Play"; });
    Image* bar = w.Object("LoadingScreen")->GetComponent<loading>()->progressBar;
    ASSERT_TRUE(bar && bar->isActiveAndEnabled());
    ASSERT_EQ(bar->fillMethod, FillMethod::Horizontal);
    const double start = now();
    EXPECT_LT(bar->fillAmount, 0.01f);
    // As the game clock goes: the same share of the bar for every second of it.
    w.h.Step();
    double lastAt = now();
    float lastFill = bar->fillAmount;
    for (double at : {1.0, 2.5, 4.0}) {
        Until([&] { return now() - start >= at; });
        EXPECT_NEAR(bar->fillAmount, at / loading::kFirstLoadSeconds, 3.0 / 60 / 5) << at;
        EXPECT_NEAR(bar->fillAmount - lastFill, (now() - lastAt) / loading::kFirstLoadSeconds, 1e-4)
            << at;
        lastAt = now();
        lastFill = bar->fillAmount;
    }
    // A clock held still holds the bar, however long the wait in real time.
    const float held = bar->fillAmount;
    w.h.engine().time().SetTimeScale(0.0f);
    w.h.RunFor(3.0);
    EXPECT_FLOAT_EQ(bar->fillAmount, held);
    EXPECT_TRUE(w.Shown("LoadingScreen"));
    w.h.engine().time().SetTimeScale(1.0f);
    float last = bar->fillAmount;
    while (w.Shown("LoadingScreen")) {
        last = bar->fillAmount;
        w.h.Step();
    }
    EXPECT_NEAR(last, 1.0f, 1.0f / 60 / loading::kFirstLoadSeconds + 1e-4)
        << "full as the menu comes";
}

// Each launch shows the next tip of the list, from the first at a fresh install, and starts over
// after the last; an index stored past the list starts over too. Later loads of the scene in the
// same launch (back from a run) neither show the screen nor move on.
TEST_F(Launch, EachLaunchShowsTheNextTipAndTheListStartsOverAfterTheLast) {
    const std::vector<std::string> tips = test::GameData().menus.tips;
    ASSERT_GE(tips.size(), 2u);
    scenes::RegisterScenes(w.h.engine(), test::GameData());
    auto launch = [&] {
        loading::isFirst = false;  // a new launch of the app
        w.h.engine().LoadSceneNow("Game Play");
        w.h.Step();
        return w.TextOf("LoadingTip");
    };
    auto shownAs = [](const std::string& tip) { return WrapText(tip, 36); };
    for (std::size_t i = 0; i <= tips.size(); ++i)
        EXPECT_EQ(launch(), shownAs(tips[i % tips.size()])) << "launch " << i;
    EXPECT_EQ(keys::LoadingTip.Read(w.h.prefs()), 1);

    // Back from a run: the menu at once, the same tip stored for the next launch.
    loading::isFirst = true;
    w.h.engine().ReloadScene();
    w.h.Step(2);
    EXPECT_FALSE(w.Shown("LoadingScreen"));
    EXPECT_EQ(keys::LoadingTip.Read(w.h.prefs()), 1);

    for (const int stored : {static_cast<int>(tips.size()), -3, 1000}) {
        keys::LoadingTip.Write(w.h.prefs(), stored);
        EXPECT_EQ(launch(), shownAs(tips[0])) << "stored " << stored;
        EXPECT_EQ(keys::LoadingTip.Read(w.h.prefs()), 1);
    }
}

}  // namespace
}  // namespace dl
