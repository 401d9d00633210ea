// An attempt replayed in the process, silently, as the ghost and a checking service replay one.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "app/daily.hpp"
#include "app/dlrun.hpp"
#include "app/run.hpp"
#include "core/daily_run.hpp"
#include "hud/ghost_runner.hpp"

namespace dl::app {
namespace {

DailyAttempt Attempt(const std::string& date) {
    DailyAttempt a;
    a.gameVersion = DASHLINE_VERSION;
    a.dataIdentity = DataIdentity((std::filesystem::path(DASHLINE_SOURCE_DIR) / "data").string());
    a.date = date;
    a.seed = DailySeed(a.date, a.dataIdentity);
    a.clock = "2027-01-03T09:00:00";
    a.fromMenuPlay = true;
    // The consent answered, play pressed (the day's attempt, on a scene built for it), then the
    // runner runs straight until it hits something.
    a.recording =
        "0 store\n0 step 0.016666666666666666\n9.08 press ConsentNo\n9.1 start\n45 quit\n";
    return a;
}

TEST(ReplayAttempt, PlaysTheRecordingToItsScoreAndPathTheSameEachTime) {
    Options o;
    o.dataDir = (std::filesystem::path(DASHLINE_SOURCE_DIR) / "data").string();
    const ReplayResult first = ReplayAttempt(o, Attempt("2027-01-03"));
    ASSERT_TRUE(first.played);
    EXPECT_GT(first.score, 0);
    ASSERT_GT(first.path.size(), 60u);
    EXPECT_EQ(first.path.front().t, 0.0);
    for (std::size_t i = 1; i < first.path.size(); ++i) {
        EXPECT_GT(first.path[i].t, first.path[i - 1].t);
        EXPECT_GE(first.path[i].z, first.path[i - 1].z) << "the runner never goes back";
    }
    const ReplayResult again = ReplayAttempt(o, Attempt("2027-01-03"));
    EXPECT_EQ(again.score, first.score);
    EXPECT_EQ(again.coins, first.coins);
    ASSERT_EQ(again.path.size(), first.path.size());
    EXPECT_EQ(again.path.back().z, first.path.back().z);
    // Another day's track ends the straight run elsewhere.
    const ReplayResult other = ReplayAttempt(o, Attempt("2027-01-09"));
    EXPECT_NE(other.path.back().z, first.path.back().z);
}

TEST(ReplayAttempt, TheGhostIsWhereItsPathSaysBetweenAndAfterItsSamples) {
    const std::vector<GhostSample> path = {
        {0.0, 0.0, 0.0f, 0.0f}, {1.0, 10.0, -5.0f, 2.0f}, {2.0, 30.0, -5.0f, 0.0f}};
    struct Case {
        double t;
        double z;
        float x;
        float y;
    };
    std::size_t hint = 0;
    for (const Case c :
         {Case{0.0, 0.0, 0.0f, 0.0f}, Case{0.5, 5.0, -2.5f, 1.0f}, Case{1.5, 20.0, -5.0f, 1.0f},
          Case{9.0, 30.0, -5.0f, 0.0f}, Case{0.25, 2.5, -1.25f, 0.5f}}) {
        const GhostSample g = GhostRunner::At(path, c.t, hint);
        EXPECT_DOUBLE_EQ(g.z, c.z) << c.t;
        EXPECT_FLOAT_EQ(g.x, c.x) << c.t;
        EXPECT_FLOAT_EQ(g.y, c.y) << c.t;
    }
}

TEST(ReplayAttempt, ASharedRunIsWatchedFromItsBytesAndItsClaimChecked) {
    Options o;
    o.dataDir = (std::filesystem::path(DASHLINE_SOURCE_DIR) / "data").string();
    DailyAttempt a = Attempt("2027-01-03");
    a.score = ReplayAttempt(o, a).score;
    Options watch = o;
    watch.headless = true;
    watch.savePath = (std::filesystem::temp_directory_path() / "dl-shared-run" / "p.db").string();
    const std::atomic<bool> never{false};
    watch.watchBytes = EncodeDlrun(a);
    EXPECT_EQ(RunGame(watch, never), 0);
    // A claim the replay does not reach, and bytes that are not a run.
    DailyAttempt claimed = a;
    claimed.score += 1;
    watch.watchBytes = EncodeDlrun(claimed);
    EXPECT_EQ(RunGame(watch, never), 1);
    watch.watchBytes = "not a run";
    EXPECT_EQ(RunGame(watch, never), 2);
}

}  // namespace
}  // namespace dl::app
