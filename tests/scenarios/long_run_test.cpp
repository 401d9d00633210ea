#include <gtest/gtest.h>

#include "support/process.hpp"

namespace dl {
namespace {

using test::ReadTrace;
using test::RunDashline;
using test::ScratchDir;

// Ten minutes of an invulnerable run: the track recycles and nothing piles up.
TEST(LongRun, TenMinutesKeepTheLiveObjectsBounded) {
    ScratchDir dir;
    const auto script = dir.Write("in.txt", "0.5 start\n");
    auto r =
        RunDashline({"--headless", "--invulnerable", "--seconds", "600", "--trace-every", "1800",
                     "--save", dir / "p.db", "--input", script, "--trace", dir / "t.jsonl"});
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<std::pair<double, long>> objects;  // (minute, live and pooled objects)
    for (auto& rec : ReadTrace(dir / "t.jsonl")) {
        if (rec["kind"] != "frame") continue;
        EXPECT_EQ(rec["state"], "Playing");
        objects.emplace_back(rec["rt"].get<double>() / 60.0,
                             rec["objects"].get<long>() + rec["pooled"].get<long>());
    }
    ASSERT_EQ(objects.size(), 20u);
    // The pools fill while the speed climbs to its cap (two minutes); from then on the count
    // only wobbles with what happens to be on the road.
    long settled = 0, most = 0;
    for (auto& [minute, n] : objects) {
        if (minute >= 4.0 && settled == 0) settled = n;
        if (minute >= 4.0) most = std::max(most, n);
    }
    EXPECT_LE(most, settled + settled / 20) << "no growth after the speed has settled";
    EXPECT_LT(most, 3000);
}

}  // namespace
}  // namespace dl
