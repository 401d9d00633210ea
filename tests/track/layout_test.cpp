/*
 * Checks the rules a track layout must meet, from single lanes up to the data in the source tree.
 * Passability feeds three lanes straight to FirstImpassableSlot; BadTrack writes a whole JSON file
 * to a scratch directory and expects LoadTrackData to refuse it with a message that names the
 * place. The last test loads the real data directory and compares the shapes of trains and
 * barricades, the jump, the speed and the camera's view with each other, so a change to one of
 * these numbers can fail it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "scenes/data_reader.hpp"
#include "scenes/scene_data.hpp"
#include "scenes/track_templates.hpp"
#include "support/process.hpp"
#include "track/layout_check.hpp"
#include "track_world.hpp"

namespace dl {
namespace {

struct PassCase {
    const char* name;
    const char* left;
    const char* center;
    const char* right;
    // Slots count from 0, so 0 is a real answer, blocked at the very start; nullopt means that
    // some way leads through to the end.
    std::optional<int> blockedAt;
};

class Passability : public ::testing::TestWithParam<PassCase> {};

TEST_P(Passability, FindsTheFirstSlotNoWayGetsPast) {
    const auto& c = GetParam();
    const BlockLayout lanes{test::Lane(c.left), test::Lane(c.center), test::Lane(c.right)};
    EXPECT_EQ(FirstImpassableSlot(lanes), c.blockedAt);
}

// Cases often come in pairs around one rule. After the roofs in "S T B" a barricade in all three
// lanes blocks slot 2, but one free slot between roof and barricade makes the layout passable. In
// RampOnlyBesideATrain the runner can only be in the left lane at slot 1, as the centre ramp lies
// behind a car; slot 2 then has trains in all lanes, so the answer is 2.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Passability,
    ::testing::Values(
        PassCase{"OpenTrack", "N N", "N N", "N N", std::nullopt},
        PassCase{"BarricadesEverywhere", "B B", "B B", "B B", std::nullopt},
        PassCase{"ThreeTrainsAbreast", "N T", "N T", "N T", 1},
        PassCase{"RampUpOntoTheCars", "S T T", "T T T", "T T T", std::nullopt},
        PassCase{"RampInOneLaneRoofsAcrossTheOthers", "N T T N", "S T T N", "N T T N",
                 std::nullopt},
        PassCase{"RampTooLateToReach", "T T", "T S", "T T", 0},
        // A ramp beside a train cannot be entered from the side.
        PassCase{"RampOnlyBesideATrain", "N N T", "T S T", "T T T", 2},
        PassCase{"LaneChangeInTheGapBetweenTrains", "T N N", "N N T", "T T T", std::nullopt},
        // The left car ends exactly where the centre car begins: no room to change lanes.
        PassCase{"NoGapToChangeLanes", "N T", "T N", "T T", 1},
        PassCase{"BarricadeRightAfterTheRoofs", "S T B", "T T B", "T T B", 2},
        PassCase{"DropOffTheRoofsThenABarricade", "S T N B", "T T T B", "T T T B", std::nullopt},
        PassCase{"RoofToRoofAcrossLanes", "S T N N", "N T T N", "T T T T", std::nullopt},
        PassCase{"LeaveTheRoofsBeforeAWall", "S T T N", "T T T N", "N N T T", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Pastes both arguments in as raw JSON. `blocks` is the content of the array, so several blocks
// need their own commas; `extra` follows the Gem entry and must begin with a comma.
std::string TrackFile(const std::string& blocks, const std::string& extra = "") {
    return R"({"Platform": {"length": 180},
  "BlockManager": {"firstBlock": {"name": "Start", "left": "N", "center": "N", "right": "N"},
                   "blockPrefabs": [)" +
           blocks + R"(]},
  "PowerUpGenerator": {"powerUps": [{"pickup": "Gem", "weight": 1})" +
           extra + "]}}";
}

struct BadTrackCase {
    const char* name;
    std::string json;
    std::vector<std::string> mentions;  // every one of these is in the message
};

class BadTrack : public ::testing::TestWithParam<BadTrackCase> {};

TEST_P(BadTrack, IsRefusedWithTheFileTheBlockAndTheSlot) {
    const auto& c = GetParam();
    test::ScratchDir dir;
    const std::string path = dir.Write("track.json", c.json);
    try {
        (void)data::LoadTrackData(path);
        // Reached only if loading returns normally. The handler takes DataError alone, so an
        // exception of another type also fails the test.
        FAIL() << "accepted";
    } catch (const data::DataError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(path), std::string::npos) << message;
        for (const auto& m : c.mentions)
            EXPECT_NE(message.find(m), std::string::npos) << m << " in: " << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";
    }
}

// Indexes in the expected messages count from 0 and name the entry at fault: the unknown pickup is
// powerUps[1] because TrackFile puts Gem first, and of two blocks with one name the second is
// reported. The left lane sets the length the others are held to, so a short lane is reported at
// its first missing slot and a long one at its first extra slot. UnpassableFirstBlock spells out
// its whole file because TrackFile's first block is fixed and open.
INSTANTIATE_TEST_SUITE_P(
    Files, BadTrack,
    ::testing::Values(
        BadTrackCase{
            "UnknownLetter",
            TrackFile(R"({"name": "Typo", "left": "N T X", "center": "N N N", "right": "N N N"})"),
            {"blockPrefabs[0]", "\"Typo\"", "left: slot 2", "unknown item \"X\""}},
        BadTrackCase{
            "LaneTooShort",
            TrackFile(R"({"name": "Short", "left": "N N N", "center": "N N N", "right": "N N"})"),
            {"\"Short\"", "right: slot 2", "2 slots where left has 3"}},
        BadTrackCase{"LaneTooLong",
                     TrackFile(R"({"name": "Long", "left": "N", "center": "N B", "right": "N"})"),
                     {"\"Long\"", "center: slot 1"}},
        BadTrackCase{
            "Unpassable",
            TrackFile(R"({"name": "Wall", "left": "N T", "center": "N T", "right": "N T"})"),
            {"\"Wall\"", "slot 1", "no way through"}},
        BadTrackCase{
            "UnpassableFirstBlock",
            R"({"BlockManager": {"firstBlock": {"name": "Start", "left": "T", "center": "T", "right": "T"},
                         "blockPrefabs": []}, "PowerUpGenerator": {"powerUps": []}})",
            {"BlockManager.firstBlock", "\"Start\"", "slot 0"}},
        BadTrackCase{
            "LongerThanASegment",
            TrackFile(
                R"({"name": "Endless", "left": "N N N N N N N N N", "center": "N N N N N N N N N",
                                   "right": "N N N N N N N N N"})"),
            {"\"Endless\"", "slot 8", "longer than a platform segment"}},
        BadTrackCase{
            "CarsOfAnotherLength",
            TrackFile(
                R"({"name": "Stretch", "left": "N", "center": "N", "right": "N", "trainLength": 20})"),
            {"\"Stretch\"", "trainLength"}},
        BadTrackCase{"UnknownPickup",
                     TrackFile(R"({"name": "A", "left": "N", "center": "N", "right": "N"})",
                               R"(, {"pickup": "Shield", "weight": 1})"),
                     {"PowerUpGenerator.powerUps[1].pickup"}},
        BadTrackCase{"SameNameTwice",
                     TrackFile(R"({"name": "A", "left": "N", "center": "N", "right": "N"},
                                  {"name": "A", "left": "T", "center": "N", "right": "N"})"),
                     {"blockPrefabs[1]", "\"A\"", "twice"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The data the game ships: enough blocks, every item, ramps onto roofs, and sizes that fit the
// runner and the camera of gameplay.json.
TEST(ShippedTrack, LoadsAndFitsTheRunnerAndTheCamera) {
    const data::SceneData scene = data::LoadSceneData(std::string(DASHLINE_SOURCE_DIR) + "/data");
    const data::TrackData& track = scene.track;
    EXPECT_GE(track.blockPrefabs.size(), 12u);
    std::set<ItemType> used;
    bool rampOntoRoof = false;
    for (const auto& block : track.blockPrefabs) {
        for (const auto& lane : block.lanes) {
            used.insert(lane.begin(), lane.end());
            // Written as s + 1 < size() because size() - 1 would wrap to a huge value for an empty
            // lane.
            for (std::size_t s = 0; s + 1 < lane.size(); ++s)
                rampOntoRoof |= lane[s] == ItemType::SlantTrain && lane[s + 1] == ItemType::Train;
        }
    }
    // A set keeps each type once, so this needs all of None, Train, SlantTrain and Barigade
    // somewhere in the prefabs; the first block does not count.
    EXPECT_EQ(used.size(), 4u) << "every item type";
    EXPECT_TRUE(rampOntoRoof);

    const scenes::TrackShapes shapes;
    const auto& gm = scene.gameManager;
    // The formula v * v / (2g) treats jumpHeight as the take-off speed, not as a height: a value
    // of 10 with gravity 25 would reach 100 / 50 = 2.
    const float jumpApex = gm.jumpHeight * gm.jumpHeight / (2.0f * gm.gravity);
    EXPECT_GT(shapes.roofHeight - shapes.roofClearance, jumpApex)
        << "a train cannot be jumped onto";
    // The bar's lower edge must be below the runner's full height, or a standing runner would pass
    // under it without rolling.
    EXPECT_LT(shapes.largeBarricadeBottom, scene.runner.height)
        << "a standing runner hits a large barricade";
    EXPECT_GT(shapes.smallBarricadeHeight, 1.0f) << "a rolling runner hits a small one";
    // The segments ahead of the camera cover its view even when a check is a second late at the
    // fastest speed (the jetpack doubles the top speed).
    const float fastest = scene.runner.maxSpeed * gm.speedBoostDueToJetPack;
    // One segment is left out of the count, and one second of travel at top speed is taken off.
    // Four segments of 180 at a speed of 60, for instance, would leave 3 * 180 - 60 = 480, which
    // must reach the far clip plane.
    const float ahead =
        static_cast<float>(track.minNoOfPlatform - 1) * track.platformLength - fastest * 1.0f;
    EXPECT_GE(ahead, scene.camera.farClipPlane);
}

}  // namespace
}  // namespace dl
