// A daily attempt played in the real window, saved as a .dlrun, watches back to the same game
// headless and in the window.
#include <gtest/gtest.h>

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

TEST(DailyWindow, AnAttemptPlayedInTheWindowWatchesBackToTheSameGame) {
    if (!test::XvfbAvailable()) GTEST_SKIP() << "no Xvfb here: the window cannot be tried";
    ScratchDir dir;
    const auto played = RunDashlineInWindow(
        {"--frame-step", "0.0173", "--daily", "2027-01-03", "--autoplay", "--seconds", "32",
         "--save", dir / "p.db", "--trace", dir / "window.jsonl", "--save-run", dir / "run.dlrun"});
    ASSERT_EQ(played.status, 0) << played.out;
    const auto headless = RunDashline({"--headless", "--watch", dir / "run.dlrun", "--save",
                                       dir / "w.db", "--trace", dir / "watched.jsonl"});
    ASSERT_EQ(headless.status, 0) << headless.out;
    EXPECT_NE(headless.out.find(", as it claimed "), std::string::npos) << headless.out;
    const auto a = GameEvents(dir / "window.jsonl"), b = GameEvents(dir / "watched.jsonl");
    ASSERT_GT(b.size(), 30u);
    ASSERT_LE(b.size(), a.size());
    EXPECT_EQ(std::vector<std::string>(a.begin(), a.begin() + static_cast<long>(b.size())), b);
    // In the window it plays from the recording alone, at the recorded steps.
    const auto window =
        RunDashlineInWindow({"--watch", dir / "run.dlrun", "--save", dir / "w2.db"});
    ASSERT_EQ(window.status, 0) << window.out;
    EXPECT_NE(window.out.find(", as it claimed "), std::string::npos) << window.out;
}

}  // namespace
}  // namespace dl
