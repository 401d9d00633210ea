/*
 * Runs the real track data for a fixed distance and compares what was laid, as recorded in the
 * trace, between runs. Equal seeds must give equal lists, and different seeds different ones.
 */
#include <gtest/gtest.h>

#include "scenes/scene_data.hpp"
#include "track_world.hpp"

namespace dl {
namespace {

using test::TrackWorld;

data::TrackData ShippedTrack() {
    return data::LoadSceneData(std::string(DASHLINE_SOURCE_DIR) + "/data").track;
}

// What a seeded run lays: every block with its lanes, every pickup with its place.
std::vector<std::string> Laid(TrackWorld& w) {
    std::vector<std::string> out;
    for (const auto& r : test::ReadTrace(w.dir / "trace.jsonl")) {
        if (r["kind"] != "event") continue;
        if (r["name"] == "block" || r["name"] == "pickup") {
            nlohmann::json e = r;
            // Timing fields are dropped so that runs are compared by what was laid and in which
            // order, not by when.
            for (const char* k : {"kind", "frame", "t", "rt"}) e.erase(k);
            out.push_back(e.dump());
        }
    }
    return out;
}

std::vector<std::string> RunSeed(std::uint32_t seed) {
    TrackWorld w(ShippedTrack(), seed);
    // Tracing starts before Play, which steps the first frame, so the opening blocks are recorded
    // too.
    w.TraceToFile();
    w.MoveCamera(-5.0f);
    w.Play();
    // 45 units a second for 40 s moves the camera about 1800 units.
    w.Drive(45.0f, 40.0);
    return Laid(w);
}

TEST(SeededTrack, TheSameSeedLaysTheSameBlocksAndPickups) {
    const auto first = RunSeed(7);
    // These minimum counts keep the comparison below from passing on empty or nearly empty lists.
    EXPECT_GT(std::count_if(
                  first.begin(), first.end(),
                  [](const std::string& s) { return s.find("\"block\"") != std::string::npos; }),
              8);
    EXPECT_GT(std::count_if(
                  first.begin(), first.end(),
                  [](const std::string& s) { return s.find("\"pickup\"") != std::string::npos; }),
              1);
    EXPECT_EQ(RunSeed(7), first);
    EXPECT_NE(RunSeed(8), first) << "the seed is what decides";
}

}  // namespace
}  // namespace dl
