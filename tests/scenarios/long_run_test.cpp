#include <gtest/gtest.h>

#include "support/menu_times.hpp"
#include "support/process.hpp"

namespace dl {
namespace {

using test::ReadTrace;
using test::RunDashline;
using test::ScratchDir;

// Ten minutes of an invulnerable run: the track recycles and nothing piles up.
TEST(LongRun, TenMinutesKeepTheLiveObjectsBounded) {
    ScratchDir dir;
    const auto script = dir.Write("in.txt", test::StartScript());
    auto r =
        // Four seconds more than ten minutes make up for play's advert, under which no frame runs.
        RunDashline({"--headless", "--invulnerable", "--seconds", "604", "--trace-every", "1800",
                     "--save", dir / "p.db", "--input", script, "--trace", dir / "t.jsonl"});
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<std::pair<double, long>> objects;  // (minute, live objects)
    for (auto& rec : ReadTrace(dir / "t.jsonl")) {
        if (rec["kind"] != "frame") continue;
        EXPECT_EQ(rec["state"], "Playing");
        objects.emplace_back(rec["rt"].get<double>() / 60.0, rec["objects"].get<long>());
    }
    ASSERT_EQ(objects.size(), 20u);
    // The pools fill while the speed climbs to its cap (two minutes) and grow a step more when a
    // rare layout first needs more copies; this seed's last such step comes at seven and a half
    // minutes (the run starts after the splash, the loading screen and the countdown). From then
    // on the count only wobbles with what happens to be on the road.
    long settled = 0, most = 0;
    for (auto& [minute, n] : objects) {
        if (minute >= 8.0 && settled == 0) settled = n;
        if (minute >= 8.0) most = std::max(most, n);
    }
    EXPECT_LE(most, settled + settled / 20) << "no growth after the speed has settled";
    EXPECT_LT(most, 3000);
}

}  // namespace
}  // namespace dl
