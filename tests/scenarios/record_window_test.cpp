// A session in the real window, recorded, replays headless to the same game: the same blocks,
// pickups, contacts and states at the same frames and times, and the same score.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/process.hpp"

namespace dl {
namespace {

using test::ReadTrace;
using test::RunDashline;
using test::RunDashlineInWindow;
using test::ScratchDir;

using test::GameEvents;

std::string Score(const std::string& out) {
    const auto at = out.find(", score ");
    return at == std::string::npos ? "" : out.substr(at, out.find(", best", at) - at);
}

TEST(RecordWindow, ARecordedWindowSessionReplaysHeadlessToTheSameEventsAndScore) {
    if (!test::XvfbAvailable()) GTEST_SKIP() << "no Xvfb here: the window cannot be tried";
    ScratchDir dir;
    // The bot plays in the window, on a step of its own: not the headless one, so the replay
    // matches only if the recording hands the window's step on (tests/app/recording_test.cpp
    // has frames of changing steps).
    const auto played = RunDashlineInWindow({"--frame-step", "0.0173", "--seed", "2", "--autoplay",
                                             "--seconds", "32", "--save", dir / "p.db", "--trace",
                                             dir / "window.jsonl", "--record", dir / "rec.txt"});
    ASSERT_EQ(played.status, 0) << played.out;
    int steps = 0;
    std::ifstream rec(dir / "rec.txt");
    std::string header;
    for (std::string line; std::getline(rec, line);) {
        steps += line.find(" step 0.0173") != std::string::npos;
        if (line.rfind("#", 0) == 0) header += line + "\n";
    }
    EXPECT_GE(steps, 1) << "the window's step is written";

    // As the recording's header says: the seed, and the device's clock from the session's start.
    const auto replayed = RunDashline(
        {"--headless", "--seed", "2", "--clock", test::ReplayClock(header), "--input",
         dir / "rec.txt", "--save", dir / "replay.db", "--trace", dir / "replay.jsonl"});
    ASSERT_EQ(replayed.status, 0) << replayed.out;
    const auto a = GameEvents(dir / "window.jsonl"), b = GameEvents(dir / "replay.jsonl");
    ASSERT_GT(a.size(), 30u) << "a run with blocks, coins and states in it";
    EXPECT_EQ(a, b);
    EXPECT_FALSE(Score(played.out).empty()) << played.out;
    EXPECT_EQ(Score(replayed.out), Score(played.out));
}

}  // namespace
}  // namespace dl
