#include <gtest/gtest.h>

#include <algorithm>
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

// One seeded run that crashes into the first train; a second run presses "saveMe" after the crash.
struct RunEnd : ::testing::Test {
    ScratchDir dir;

    // Each run has its own store, named after its trace.
    std::vector<nlohmann::json> Run(const std::string& ads, const std::string& extraScript,
                                    const std::string& trace) {
        const auto script = dir.Write("in.txt", test::StartScript(extraScript));
        auto r = RunDashline({"--headless", "--seed", "1", "--ads", ads, "--seconds", "38",
                              "--save", dir / (trace + ".db"), "--input", script, "--trace",
                              dir / (trace + ".jsonl")});
        EXPECT_EQ(r.status, 0) << r.out;
        return ReadTrace(dir / (trace + ".jsonl"));
    }
    static double FirstCrash(const std::vector<nlohmann::json>& trace) {
        for (auto& e : Events(trace, "state"))
            if (e["to"] == "GameOver") return e["rt"].get<double>();
        return -1;
    }
    static std::optional<double> PanelShown(const std::vector<nlohmann::json>& trace,
                                            const std::string& panel) {
        for (auto& e : Events(trace, "panel"))
            if (e["panel"] == panel && e["shown"] == true) return e["rt"].get<double>();
        return std::nullopt;
    }
    static std::vector<int> StoredValues(const std::vector<nlohmann::json>& trace,
                                         const std::string& key) {
        std::vector<int> values;
        for (auto& e : Events(trace, "store"))
            if (e["key"] == key) values.push_back(e["value"].get<int>());
        return values;
    }
    // Presses "saveMe" half a second after the crash that a plain run shows.
    std::vector<nlohmann::json> CrashAndPressSaveMe(const std::string& ads) {
        const double crash = FirstCrash(Run(ads, "", "plain"));
        EXPECT_GT(crash, test::kRunStartsAt);
        std::ostringstream press;
        press << crash + 0.5 << " press saveMe\n";
        return Run(ads, press.str(), "pressed");
    }
};

TEST_F(RunEnd, NoGemsNoVideoShowsThePopupAndEndsWhenTheRingIsFull) {
    const auto trace = CrashAndPressSaveMe("no-video");
    const double crash = FirstCrash(trace);
    ASSERT_TRUE(PanelShown(trace, "rewardedNotAvailablePopup"));
    const auto over = PanelShown(trace, "gameOverPanel");
    ASSERT_TRUE(over);
    EXPECT_NEAR(*over - crash, 3.45, 0.03);

    // "Coins" is written at the crash (unchanged) and once more with the run's coins added.
    std::vector<int> changes;
    int last = 0;
    for (int v : StoredValues(trace, "Coins")) {
        if (v != last) changes.push_back(v);
        last = v;
    }
    EXPECT_EQ(changes.size(), 1u);
    // One event for play in the menu, one for the game over.
    const auto analytics = Events(trace, "analytics");
    ASSERT_EQ(analytics.size(), 2u);
    EXPECT_EQ(analytics[0]["param"], "Started");
    EXPECT_EQ(analytics[1]["param"], "Failed");
    EXPECT_EQ(analytics[1]["value"], "Level1");
    EXPECT_GE(analytics[1]["rt"].get<double>(), *over);
}

TEST_F(RunEnd, GemReviveLeavesTwoGemsAndPlaysOnAfterTheCountdown) {
    for (const char* db : {"plain.db", "pressed.db"})
        ASSERT_EQ(RunDashline({"--save", dir / db, "prefs", "set", "gemsCount", "3"}).status, 0);
    const double crash = FirstCrash(Run("all", "", "plain"));
    std::ostringstream press;
    press << crash + 0.5 << " press saveMe\n";
    const auto trace = Run("all", press.str(), "pressed");
    const auto gems = StoredValues(trace, "gemsCount");
    ASSERT_FALSE(gems.empty());
    EXPECT_EQ(gems.back(), 2);
    double pressed = 0, playing = 0;
    for (auto& e : Events(trace, "input"))
        if (e["action"] == "press saveMe") pressed = e["rt"].get<double>();
    for (auto& e : Events(trace, "state"))
        if (e["to"] == "Playing" && e["rt"].get<double>() > pressed)
            playing = e["rt"].get<double>();
    EXPECT_NEAR(playing - pressed, 1.5, 0.03);
    // The revived run goes on; a game over can only follow a later crash.
    const auto over = PanelShown(trace, "gameOverPanel");
    if (over) {
        int crashesBefore = 0;
        for (auto& e : Events(trace, "state"))
            if (e["to"] == "GameOver" && e["rt"].get<double>() < *over) ++crashesBefore;
        EXPECT_GE(crashesBefore, 2);
    }
}

// The revive's countdown starts with the press, in game time; the video's card suspends the game
// for its five seconds, so the run goes on only once the player is back.
TEST_F(RunEnd, NoGemsWithAVideoRevivesAtOnce) {
    const auto trace = CrashAndPressSaveMe("all");
    double pressed = 0, playing = 0, pressedGame = 0, playingGame = 0;
    for (auto& e : Events(trace, "input")) {
        if (e["action"] != "press saveMe") continue;
        pressed = e["rt"].get<double>();
        pressedGame = e["t"].get<double>();
    }
    for (auto& e : Events(trace, "state")) {
        if (e["to"] != "Playing" || e["rt"].get<double>() <= pressed) continue;
        playing = e["rt"].get<double>();
        playingGame = e["t"].get<double>();
    }
    EXPECT_NEAR(playingGame - pressedGame, 1.5, 0.03) << "the countdown starts with the press";
    EXPECT_NEAR(playing - pressed, 5.0 + 1.5, 0.03) << "the game stood still behind the video";
    bool videoAsked = false;
    for (auto& e : Events(trace, "ad")) videoAsked |= e["op"] == "CallRewardedAd";
    EXPECT_TRUE(videoAsked);
    EXPECT_FALSE(PanelShown(trace, "rewardedNotAvailablePopup"));
}

// No gems, so each revive is a video; the first video is closed early (its revive was granted when
// it started), and the next crash still finds a video to revive with.
TEST_F(RunEnd, TwoVideoRevivesInOneLaunchBothGetAVideo) {
    const double crash = FirstCrash(Run("all", "", "plain"));
    ASSERT_GT(crash, 0.5);
    std::ostringstream first;
    first << crash + 0.5 << " press saveMe\n" << crash + 1.0 << " press closeAd\n";
    double again = -1;
    for (auto& e : Events(Run("all", first.str(), "first"), "state"))
        if (e["to"] == "GameOver" && e["rt"].get<double>() > crash + 0.5 && again < 0)
            again = e["rt"].get<double>();
    ASSERT_GT(again, crash + 0.5) << "the revived run crashes again";

    std::ostringstream both;
    both << first.str() << again + 0.5 << " press saveMe\n";
    const auto trace = Run("all", both.str(), "second");
    std::vector<double> started;
    for (auto& e : Events(trace, "ad"))
        if (e["op"] == "CallRewardedAd" && e["started"] == true) started.push_back(e["rt"]);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_NEAR(started[1], again + 0.5, 0.02);
    EXPECT_FALSE(PanelShown(trace, "rewardedNotAvailablePopup"));
    bool playingAgain = false;
    for (auto& e : Events(trace, "state"))
        playingAgain |= e["to"] == "Playing" && e["rt"].get<double>() > started[1];
    EXPECT_TRUE(playingAgain);
}

TEST_F(RunEnd, EveryWayFromTheGameOverPanelTakesTheFailureBannerDown) {
    const auto plain = Run("no-video", "", "plain");
    const auto over = PanelShown(plain, "gameOverPanel");
    ASSERT_TRUE(over);
    // The game over's interstitial, when the cap lets it follow play's, covers the panel until it
    // closes.
    double advertClosed = *over;
    for (auto& e : Events(plain, "ad"))
        if (e["op"] == "closed" && e["rt"].get<double>() > *over) advertClosed = e["rt"];
    for (const char* button : {"RestartButton", "HomeButton"}) {
        // The rate-us prompt may take the panel's place: Not now puts it back a second later.
        std::ostringstream press;
        press << advertClosed + 0.5 << " press NotNowButton\n"
              << advertClosed + 2.0 << " press " << button << "\n";
        const auto trace = Run("no-video", press.str(), button);
        bool hidden = false;
        for (auto& e : Events(trace, "ad"))
            hidden |= e["op"] == "banner hidden" && e["placement"] == "failure" &&
                      e["rt"].get<double>() > *over;
        EXPECT_TRUE(hidden) << button;
    }
}

// Both runs start with three stored gems.
struct GemRunEnd : RunEnd {
    void SetUp() override {
        for (const char* db : {"plain.db", "pressed.db"})
            ASSERT_EQ(RunDashline({"--save", dir / db, "prefs", "set", "gemsCount", "3"}).status,
                      0);
    }
    static int Count(const std::vector<nlohmann::json>& events, const char* field,
                     const char* value) {
        int n = 0;
        for (auto& e : events) n += e[field] == value ? 1 : 0;
        return n;
    }
};

TEST_F(GemRunEnd, ADoubleTapOnReviveSpendsOneGemForOneRevive) {
    const double crash = FirstCrash(Run("all", "", "plain"));
    std::ostringstream presses;
    presses << crash + 0.5 << " press saveMe\n" << crash + 0.6 << " press saveMe\n";
    const auto trace = Run("all", presses.str(), "pressed");
    const auto gems = StoredValues(trace, "gemsCount");
    ASSERT_FALSE(gems.empty());
    EXPECT_EQ(*std::min_element(gems.begin(), gems.end()), 2) << "one gem spent";
    int revives = 0;
    for (auto& e : Events(trace, "state"))
        if (e["from"] == "GameOver" && e["to"] == "Playing") ++revives;
    EXPECT_EQ(revives, 1);
}

TEST_F(GemRunEnd, ARevivePressOnceTheRunIsOverDoesNothing) {
    // No press: the ring fills and the run ends with the gems unspent.
    const auto plain = Run("all", "", "plain");
    const auto over = PanelShown(plain, "gameOverPanel");
    ASSERT_TRUE(over);
    std::ostringstream press;
    press << *over + 0.1 << " press saveMe\n";  // the offer panel is still closing
    const auto trace = Run("all", press.str(), "pressed");
    for (int v : StoredValues(trace, "gemsCount")) EXPECT_EQ(v, 3);
    int coinWrites = 0;
    int last = 0;
    for (int v : StoredValues(trace, "Coins")) {
        if (v != last) ++coinWrites;
        last = v;
    }
    EXPECT_LE(coinWrites, 1) << "the run's coins are banked once";
    EXPECT_EQ(Count(Events(trace, "analytics"), "param", "Failed"), 1);
    EXPECT_EQ(Count(Events(trace, "state"), "to", "Playing"), 1) << "only the run's start";
}

}  // namespace
}  // namespace dl
