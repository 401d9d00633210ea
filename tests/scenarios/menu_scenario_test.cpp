// From launch to a run in the headless game, read from its trace: the splash, the loading screen,
// the menu, play and its countdown, and what play asks of the adverts and analytics.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "support/menu_times.hpp"
#include "support/process.hpp"

namespace dl {
namespace {

using test::Events;
using test::ReadTrace;
using test::RunDashline;
using test::ScratchDir;

std::optional<double> FirstPanel(const std::vector<nlohmann::json>& trace, const char* panel,
                                 bool shown) {
    for (auto& e : Events(trace, "panel"))
        if (e["panel"] == panel && e["shown"] == shown) return e["t"].get<double>();
    return std::nullopt;
}

TEST(MenuScenario, LaunchShowsTheMenuAfterSplashFadeAndLoadingThenPlayStartsTheRun) {
    ScratchDir dir;
    const auto script = dir.Write("in.txt", test::StartScript());
    auto r = RunDashline({"--headless", "--seconds", "15", "--save", dir / "p.db", "--input",
                          script, "--trace", dir / "t.jsonl"});
    ASSERT_EQ(r.status, 0) << r.out;
    const auto trace = ReadTrace(dir / "t.jsonl");

    const auto scenes = Events(trace, "scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]["scene"], "Splash");
    EXPECT_NEAR(scenes[0]["t"].get<double>(), 0.0, 1e-9);
    EXPECT_EQ(scenes[1]["scene"], "Game Play");
    EXPECT_NEAR(scenes[1]["t"].get<double>(), 3.0 + 1.0, 1.0 / 60 + 1e-6) << "splash and fade";
    // The loading screen starts with the scene's first frame and waits 5 s; the menu starts on the
    // frame after it gives way.
    const double playScene = scenes[1]["t"].get<double>();
    const auto loadingGone = FirstPanel(trace, "LoadingScreen", false);
    const auto menu = FirstPanel(trace, "MainPanel", true);
    ASSERT_TRUE(loadingGone && menu);
    EXPECT_NEAR(*loadingGone - playScene, 5.0, 1.0 / 60 + 1e-6) << "the loading screen's wait";
    EXPECT_NEAR(*menu - *loadingGone, 1.0 / 60, 1e-6);
    EXPECT_NEAR(*menu, 3.0 + 1.0 + 5.0, 3.0 / 60 + 1e-6);
    // A banner while the menu is shown.
    bool bannerAtMenu = false;
    for (auto& e : Events(trace, "ad"))
        bannerAtMenu |= e["op"] == "SHOW_BANNER" && e["placement"] == "main menu";
    EXPECT_TRUE(bannerAtMenu);

    // Play: one interstitial at loading 1, the banner down, one Started event, the run 2.1 s on.
    double pressed = -1;
    for (auto& e : Events(trace, "input"))
        if (e["action"] == "start" && !e.contains("ignored")) pressed = e["rt"].get<double>();
    ASSERT_GT(pressed, 0);
    int interstitials = 0, bannerHidden = 0;
    for (auto& e : Events(trace, "ad")) {
        if (e["rt"].get<double>() < pressed) continue;
        interstitials += e["op"] == "SHOW_INTERTITIAL" ? 1 : 0;
        if (e["op"] == "SHOW_INTERTITIAL") {
            EXPECT_EQ(e["placement"], "loading 1");
        }
        bannerHidden += e["op"] == "HIDE_BANNER" ? 1 : 0;
    }
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(bannerHidden, 1);
    const auto analytics = Events(trace, "analytics");
    ASSERT_EQ(analytics.size(), 1u);
    EXPECT_EQ(analytics[0]["param"], "Started");
    EXPECT_EQ(analytics[0]["value"], "Level1");
    double playing = -1;
    for (auto& e : Events(trace, "state"))
        if (e["to"] == "Playing") playing = e["rt"].get<double>();
    // The game waits out play's interstitial, then counts down.
    EXPECT_NEAR(playing - pressed, test::kPlayCardSeconds + 2.1, 2.0 / 60 + 1e-6);
}

TEST(MenuScenario, WithNoScriptTheHeadlessGameWaitsInTheMenu) {
    ScratchDir dir;
    auto r = RunDashline(
        {"--headless", "--seconds", "30", "--save", dir / "p.db", "--trace", dir / "t.jsonl"});
    ASSERT_EQ(r.status, 0) << r.out;
    const auto trace = ReadTrace(dir / "t.jsonl");
    EXPECT_TRUE(FirstPanel(trace, "MainPanel", true));
    for (auto& e : Events(trace, "state")) EXPECT_NE(e["to"], "Playing");
    EXPECT_EQ(trace.back()["state"], "Start");
}

TEST(MenuScenario, EveryMenuButtonAnswersToPressByName) {
    ScratchDir dir;
    const char* buttons[] = {"SettingsButton",
                             "MusicOff",
                             "MusicOn",
                             "EditButton",
                             "DoneButton",
                             "SettingsCloseButton",
                             "TipsButton",
                             "TipsOKButton",
                             "RateButton",
                             "MoreAppsButton",
                             "CharactersButton",
                             "ForwardButton",
                             "BackButton",
                             "ForwardButton",
                             "BuyButton10k",
                             "CSPopUpOK",
                             "CloseSelectionButton",
                             "CharactersButton",
                             "SelectButton"};
    std::ostringstream script;
    double t = 9.2;
    for (const char* b : buttons) {
        script << t << " press " << b << "\n";
        t += 0.7;  // past the closing panels' half second
    }
    // No adverts: the characters' interstitial would cover the buttons for a while.
    auto r = RunDashline({"--headless", "--ads", "none", "--seconds", std::to_string(t + 3.0),
                          "--save", dir / "p.db", "--input", dir.Write("in.txt", script.str()),
                          "--trace", dir / "t.jsonl"});
    ASSERT_EQ(r.status, 0) << r.out;
    const auto trace = ReadTrace(dir / "t.jsonl");
    const auto inputs = Events(trace, "input");
    ASSERT_EQ(inputs.size(), std::size(buttons));
    for (auto& e : inputs) EXPECT_FALSE(e.contains("ignored")) << e.dump();
    EXPECT_EQ(trace.back()["state"], "Playing") << "the select button plays";
    // No address is opened by a headless run, but both are asked for.
    const auto urls = Events(trace, "url");
    ASSERT_EQ(urls.size(), 2u);
    for (auto& u : urls) EXPECT_EQ(u["opened"], true) << "the recording opener takes it";
}

}  // namespace
}  // namespace dl
