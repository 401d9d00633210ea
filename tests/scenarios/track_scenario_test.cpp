/*
 * Runs the built game headless to check that it refuses a track layout it cannot use, and that the
 * seed decides what is laid. The broken layouts are made by rewriting lanes of one block in a
 * scratch copy of the shipped data, then judged by exit status and output. The seed test compares
 * trace events from separate runs, each with its own store.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/process.hpp"

namespace dl {
namespace {

using test::ScratchDir;

const std::string kData = std::string(DASHLINE_SOURCE_DIR) + "/data";

struct BrokenBlock {
    const char* name;
    // Messages count slots from 0: in "N N Q N" the Q is slot 2, and a lane of six letters is
    // reported at slot 4, the first past the usual four. Lanes not listed keep their shipped
    // letters.
    std::vector<std::pair<const char*, const char*>> lanes;  // lanes of the second block to replace
    std::vector<std::string> mentions;
};

class BrokenTrackFile : public ::testing::TestWithParam<BrokenBlock> {};

TEST_P(BrokenTrackFile, StopsTheGameWithStatusTwoAndOneLine) {
    const auto& c = GetParam();
    ScratchDir dir;
    std::filesystem::create_directories(dir.path() / "data");
    std::filesystem::copy_file(kData + "/gameplay.json", dir.path() / "data/gameplay.json");
    nlohmann::json track = nlohmann::json::parse(std::ifstream(kData + "/track.json"));
    auto& block = track["BlockManager"]["blockPrefabs"][1];
    for (const auto& [lane, letters] : c.lanes) block[lane] = letters;
    // Taken from the data rather than written out here, so renaming the shipped block does not
    // break the check for its quoted name below.
    const std::string name = block["name"];
    dir.Write("data/track.json", track.dump(2));

    const auto r = test::RunDashline(
        {"--headless", "--seconds", "1", "--save", dir / "p.db", "--data", dir / "data"});
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_NE(r.out.find("track.json"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"" + name + "\""), std::string::npos) << r.out;
    for (const auto& m : c.mentions)
        EXPECT_NE(r.out.find(m), std::string::npos) << m << " in: " << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, BrokenTrackFile,
    ::testing::Values(
        BrokenBlock{"UnknownLetter", {{"center", "N N Q N"}}, {"center: slot 2", "\"Q\""}},
        BrokenBlock{"WrongLength", {{"right", "N N N N N N"}}, {"right: slot 4"}},
        BrokenBlock{"Unpassable",
                    {{"left", "N N T N"}, {"center", "N N T N"}, {"right", "N N T N"}},
                    {"slot 2", "no way through"}}),
    [](const auto& info) { return std::string(info.param.name); });

// What the track laid in a headless run: blocks with their lanes and pickups with their places.
std::vector<nlohmann::json> TrackEvents(std::uint32_t seed) {
    ScratchDir dir;
    const std::string script =
        dir.Write("in.txt", "9.08 press ConsentNo\n9.1 start\n12.7 swipe left\n14.7 swipe right\n");
    const auto r =
        test::RunDashline({"--headless", "--seconds", "30", "--seed", std::to_string(seed),
                           "--save", dir / "p.db", "--input", script, "--trace", dir / "t.jsonl"});
    EXPECT_EQ(r.status, 0) << r.out;
    std::vector<nlohmann::json> out;
    for (auto e : test::ReadTrace(dir / "t.jsonl")) {
        if (e["kind"] != "event" || (e["name"] != "block" && e["name"] != "pickup")) continue;
        // Without its times an event compares by what was laid, and the list still keeps the
        // order. The loop variable is a copy, so it can be erased from freely.
        for (const char* k : {"t", "rt"}) e.erase(k);
        out.push_back(e);
    }
    return out;
}

TEST(DashlineTrack, TheSameSeedLaysTheSameTrack) {
    const auto first = TrackEvents(11);
    // Two empty lists would compare equal, so the run must first have laid enough to compare. Seed
    // 12 has to differ, or a track that ignored its seed would pass.
    ASSERT_GE(std::count_if(first.begin(), first.end(),
                            [](const auto& e) { return e["name"] == "block"; }),
              4);
    ASSERT_GE(std::count_if(first.begin(), first.end(),
                            [](const auto& e) { return e["name"] == "pickup"; }),
              1);
    EXPECT_EQ(TrackEvents(11), first);
    EXPECT_NE(TrackEvents(12), first);
}

}  // namespace
}  // namespace dl
