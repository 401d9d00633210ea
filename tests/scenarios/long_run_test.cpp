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
    // rare layout first needs more copies (the run starts after the splash, the loading screen
    // and the countdown). Such a step can still come late and add up to a fifth (this seed's last
    // one comes at eight and a half minutes); what piles up instead, such as a super jump's coin
    // set left in the scene (some 400 objects a jump), goes past that.
    long settled = 0, most = 0;
    for (auto& [minute, n] : objects) {
        if (minute >= 8.0 && settled == 0) settled = n;
        if (minute >= 8.0) most = std::max(most, n);
    }
    EXPECT_LE(most, settled + settled / 5) << "no growth after the speed has settled";
    EXPECT_LT(most, 3000);
}

}  // namespace
}  // namespace dl
