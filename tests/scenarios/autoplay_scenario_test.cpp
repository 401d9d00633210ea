// --autoplay end to end: the bot plays the real game through its input.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/process.hpp"

namespace dl {
namespace {

using test::Events;
using test::ReadTrace;
using test::RunDashline;
using test::ScratchDir;

// Seed 3's first two minutes of track hold trains, slanted trains onto the roofs, small and large
// barricades; the bot comes through them all.
TEST(Autoplay, ComesThroughTwoMinutesOfEveryKindOfObstacle) {
    ScratchDir dir;
    const auto r = RunDashline({"--headless", "--seed", "3", "--autoplay", "--seconds", "135",
                                "--save", dir / "p.db", "--trace", dir / "t.jsonl"});
    ASSERT_EQ(r.status, 0) << r.out;
    const auto trace = ReadTrace(dir / "t.jsonl");

    double playing = -1.0, lastZ = 0.0, highest = 0.0;
    for (const auto& e : Events(trace, "state")) {
        EXPECT_NE(e["to"], "GameOver") << "crashed at " << e["t"];
        if (e["to"] == "Playing" && playing < 0) playing = e["t"].get<double>();
    }
    ASSERT_GT(playing, 0.0) << "play was pressed";
    for (const auto& rec : trace) {
        if (rec["kind"] != "frame" || !rec.contains("z")) continue;
        lastZ = rec["z"].get<double>();
        highest = std::max(highest, rec["y"].get<double>());
    }
    EXPECT_GE(highest, 7.5) << "up a ramp onto the roofs";
    // The obstacles it went past: the blocks laid before the runner's last place.
    std::set<char> kinds;
    for (const auto& e : Events(trace, "block")) {
        for (const char* lane : {"left", "center", "right"})
            for (char c : e[lane].get<std::string>()) kinds.insert(c);
    }
    for (char kind : {'T', 'S', 'B'}) EXPECT_TRUE(kinds.count(kind)) << kind;
    // Large barricades are rolled under: their contact comes, and does not end the run.
    int largeRolledUnder = 0;
    for (const auto& e : Events(trace, "contact")) largeRolledUnder += e["tag"] == "LargeBarigade";
    EXPECT_GT(largeRolledUnder, 0);
    std::set<std::string> ops;
    for (const auto& e : Events(trace, "command")) ops.insert(e["op"].get<std::string>());
    for (const char* op : {"UpSwiped", "DownSwiped", "LeftSwiped", "RightSwiped"})
        EXPECT_TRUE(ops.count(op)) << op;
    // Every stroke and press went through the input and none was refused.
    int strokes = 0;
    for (const auto& e : Events(trace, "input")) {
        EXPECT_FALSE(e.contains("ignored")) << e.dump();
        strokes += e["action"].get<std::string>().rfind("swipe", 0) == 0;
    }
    EXPECT_GT(strokes, 20);
    EXPECT_GT(lastZ, 4000.0);
    EXPECT_NE(r.out.find("autoplay: 0 runs ended"), std::string::npos) << r.out;
}

TEST(Autoplay, AtSkillZeroItCrashesGoesHomeAndPlaysAgainUntilItsRunsAreDone) {
    ScratchDir dir;
    const auto r = RunDashline({"--headless", "--seed", "3", "--autoplay", "--autoplay-skill", "0",
                                "--autoplay-runs", "2", "--seconds", "200", "--save", dir / "p.db",
                                "--trace", dir / "t.jsonl"});
    ASSERT_EQ(r.status, 0) << r.out;
    const auto trace = ReadTrace(dir / "t.jsonl");
    std::vector<std::string> presses;
    for (const auto& e : Events(trace, "input")) {
        const std::string a = e["action"];
        if (a.rfind("press", 0) == 0) presses.push_back(a);
        EXPECT_NE(a.rfind("swipe", 0), 0u) << "every stroke missed";
    }
    // The consent dialog of a first launch answered, then two runs.
    EXPECT_EQ(presses,
              (std::vector<std::string>{"press ConsentNo", "press PlayButton", "press HomeButton",
                                        "press PlayButton", "press HomeButton"}));
    EXPECT_NE(r.out.find("autoplay: 2 runs ended"), std::string::npos) << r.out;
    EXPECT_LT(trace.back()["rt"].get<double>(), 150.0) << "it left once its runs were done";
}

}  // namespace
}  // namespace dl
