#include <gtest/gtest.h>

#include "support/menu_times.hpp"
#include "support/process.hpp"

namespace dl {
namespace {

using test::ReadTrace;
using test::RunDashline;
using test::ScratchDir;

// An hour of an invulnerable run (a few seconds of wall time): the track recycles, each jump's
// coins go once passed, and after the first ten minutes the scene objects, live and pooled, do
// not grow. A jump's coins are out while it lasts and a few seconds after; records taken then are
// left out.
TEST(LongRun, AnHourKeepsTheSceneObjectsFlatAfterTenMinutes) {
    ScratchDir dir;
    const auto script = dir.Write("in.txt", test::StartScript());
    auto r =
        // Four seconds more make up for play's advert, under which no frame runs.
        RunDashline({"--headless", "--invulnerable", "--seconds", "3604", "--trace-every", "60",
                     "--save", dir / "p.db", "--input", script, "--trace", dir / "t.jsonl"});
    ASSERT_EQ(r.status, 0) << r.out;
    struct Sample {
        double minute;
        long objects;  // live and pooled
        bool jumping;  // a jump is on, or was in the last ten seconds
    };
    std::vector<Sample> samples;
    double lastJump = -1e9;
    for (auto& rec : ReadTrace(dir / "t.jsonl")) {
        if (rec["kind"] != "frame") continue;
        const double rt = rec["rt"].get<double>();
        // After the splash, the loading screen and the countdown, the run goes on for good.
        if (rt > 60.0) {
            EXPECT_EQ(rec["state"], "Playing") << rt;
        }
        for (const auto& p : rec["powerups"]) {
            if (p == "Jump") lastJump = rt;
        }
        samples.push_back({rt / 60.0, rec["objects"].get<long>() + rec["pooled"].get<long>(),
                           rt - lastJump < 10.0});
    }
    ASSERT_GE(samples.size(), 3590u);
    long settled = -1, most = 0, fewest = 0, counted = 0, jumpCopies = 0;
    for (const Sample& s : samples) {
        if (s.minute < 10.0) continue;
        if (s.jumping) {
            ++jumpCopies;
            continue;
        }
        if (settled < 0) settled = fewest = s.objects;
        most = std::max(most, s.objects);
        fewest = std::min(fewest, s.objects);
        ++counted;
    }
    ASSERT_GT(counted, 2500) << "most records fall outside jumps";
    EXPECT_GT(jumpCopies, 0) << "the run should take jumps, whose coins must then go";
    // Only the odd pickup or effect comes and goes.
    EXPECT_LE(most - fewest, settled / 100) << "from " << settled << " objects at ten minutes";
}

}  // namespace
}  // namespace dl
