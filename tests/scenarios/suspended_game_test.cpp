// While a full-screen advert is up the game is suspended, as an app under one is on a phone, and a
// player who switches away comes back to a paused run.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/process.hpp"

namespace dl {
namespace {

using test::Events;
using test::ReadTrace;
using test::RunDashline;
using test::ScratchDir;

struct Suspended : ::testing::Test {
    ScratchDir dir;

    std::vector<nlohmann::json> Run(const std::string& script, const std::string& name) {
        auto r =
            RunDashline({"--headless", "--seed", "1", "--ads", "all", "--seconds", "34", "--save",
                         dir / (name + ".db"), "--input", dir.Write(name + ".txt", script),
                         "--trace", dir / (name + ".jsonl")});
        EXPECT_EQ(r.status, 0) << r.out;
        return ReadTrace(dir / (name + ".jsonl"));
    }
    // The first event with that field's value at `after` or later.
    static double When(const std::vector<nlohmann::json>& events, const char* field,
                       const char* value, double after = 0.0) {
        for (auto& e : events)
            if (e.contains(field) && e[field] == value && e["rt"].get<double>() >= after)
                return e["rt"].get<double>();
        return -1;
    }
    // Play from the menu, and its interstitial closed at once.
    static constexpr const char* kStart = "9.08 press ConsentNo\n9.1 start\n9.2 press closeAd\n";
};

TEST_F(Suspended, NoGameFrameRunsBehindARewardedVideo) {
    double crash = -1;
    for (auto& e : Events(Run(kStart, "plain"), "state"))
        if (e["to"] == "GameOver" && crash < 0) crash = e["rt"].get<double>();
    ASSERT_GT(crash, 9.2);
    std::ostringstream script;
    script << kStart << crash + 0.5 << " press saveMe\n"
           << crash + 2.0 << " press onPauseClicked\n";
    const auto trace = Run(script.str(), "video");
    const auto ads = Events(trace, "ad");
    const double shown = When(ads, "op", "shown", crash);
    const double closed = When(ads, "op", "closed", shown);
    ASSERT_GT(shown, crash);
    EXPECT_NEAR(closed - shown, 5.0, 0.02) << "the card counts down on the app's clock";

    double tBefore = -1, tAfter = -1;
    for (auto& r : trace) {
        if (r["kind"] != "frame") continue;
        const double rt = r["rt"].get<double>();
        EXPECT_FALSE(rt > shown + 1e-6 && rt < closed - 1e-6) << "a game frame ran at " << rt;
        if (rt <= shown + 1e-6) tBefore = r["t"].get<double>();
        if (rt >= closed - 1e-6 && tAfter < 0) tAfter = r["t"].get<double>();
    }
    EXPECT_LT(tAfter - tBefore, 0.05) << "game time stood still behind the card";
    bool refused = false;
    for (auto& e : Events(trace, "input"))
        refused |= e["action"] == "press onPauseClicked" &&
                   e.value("ignored", "") == "a full-screen advert covers it";
    EXPECT_TRUE(refused) << "the game's buttons are under the card";
    bool playing = false;
    for (auto& e : Events(trace, "state"))
        playing |= e["to"] == "Playing" && e["rt"].get<double>() > closed;
    EXPECT_TRUE(playing) << "the revive's countdown ends after the player is back";
}

TEST_F(Suspended, LosingTheFocusPausesTheRunAsThePauseButtonDoes) {
    const auto trace = Run(std::string(kStart) + "14 focus off\n15 focus on\n", "focus");
    const double paused = When(Events(trace, "state"), "to", "Pause");
    EXPECT_NEAR(paused, 14.0, 0.02);
    bool panel = false;
    for (auto& e : Events(trace, "panel"))
        panel |= e["panel"] == "pausePanel" && e["shown"] == true;
    EXPECT_TRUE(panel);
    // An interstitial (play's, the pause's is capped after it) counts as the advert of this
    // return: no app-open advert follows.
    EXPECT_NEAR(When(Events(trace, "ad"), "placement", "pause"), 14.0, 0.02);
    bool appOpen = false;
    for (auto& e : Events(trace, "ad"))
        appOpen |= e.value("format", "") == "app open" && e["op"] == "shown";
    EXPECT_FALSE(appOpen);
    EXPECT_EQ(When(Events(trace, "state"), "to", "GameOver"), -1) << "no crash while away";
}

}  // namespace
}  // namespace dl
