// From launch to the menu: the splash, its fade, the first loading wait, and every later load of
// the play scene showing the menu in its first frame.
#include <gtest/gtest.h>

#include "menus/loading.hpp"
#include "menus/menu_world.hpp"
#include "platform/tween.hpp"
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

}  // namespace
}  // namespace dl
