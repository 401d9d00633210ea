/*
 * Checks data::LoadSceneData and data::LoadMoversData against the game's own data folder, a
 * missing or sparse file, and a table of malformed ones. Hand-written JSON goes through File,
 * which puts it on disk under a name taken from the running test and removes it at the end of the
 * scope. A good file is judged by the fields that come back, a bad one by the DataError text,
 * which has to hold both the path and the offending field.
 */
#include "scenes/movers_data.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "scenes/data_reader.hpp"
#include "scenes/scene_data.hpp"
#include "support/temp_name.hpp"

namespace dl {
namespace {

// Must be constructed inside a running test, because current_test_info() returns null outside one.
struct File {
    std::filesystem::path path;
    explicit File(const std::string& text) {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A parameterised test's name holds a slash, as in IsRefusedNamingTheFileAndTheField/Typo,
        // which the path would take for a directory; it becomes a dash. The cast is needed because
        // isalnum is undefined for negative char values.
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
        path = std::filesystem::temp_directory_path() /
               (test::UniqueTempName("dashline-movers-") + "-" + name + ".json");
        // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
        // closed before a loader opens the path.
        std::ofstream(path) << text;
    }
    ~File() { std::filesystem::remove(path); }
};

TEST(MoversData, TheGameDataNamesItsMoversAndLeavesTheBoosterOff) {
    const data::SceneData d = data::LoadSceneData(DASHLINE_SOURCE_DIR "/data");
    EXPECT_FALSE(d.movers.autopilot.isBoosterEnabled);
    EXPECT_EQ(d.movers.autopilot.layerMask, layers::Obstacle);
    EXPECT_GT(d.movers.autopilot.maxDistance, 0.0f);
    bool drift = false, swing = false, spin = false;
    for (const auto& m : d.movers.movers) {
        drift |= m.drift.has_value();
        // The has_value() test comes first so that an empty swing is not dereferenced.
        swing |= m.swing.has_value() && m.swing->startFromBeginning;
        spin |= m.spin.has_value();
    }
    EXPECT_TRUE(drift && swing && spin);
}

TEST(MoversData, AMissingFileGivesTheDefaultsAndFieldsLeftOutKeepThem) {
    const data::MoversData none = data::LoadMoversData("/nonexistent/movers.json");
    EXPECT_TRUE(none.chaser.present);
    EXPECT_TRUE(none.movers.empty());
    File f(R"({"customAI": {"layerMask": ["Obstacle", "Pickup"]},
               "movers": [{"name": "Fan", "look": "Fan", "on": "segment", "RotationScript": {}}]})");
    const data::MoversData d = data::LoadMoversData(f.path);
    EXPECT_EQ(d.autopilot.layerMask, layers::Obstacle | layers::Pickup);
    EXPECT_EQ(d.autopilot.maxDistance, data::AutopilotData{}.maxDistance);
    ASSERT_EQ(d.movers.size(), 1u);
    EXPECT_EQ(d.movers[0].on, data::MoverHost::Segment);
    ASSERT_TRUE(d.movers[0].spin.has_value());
    EXPECT_TRUE(d.movers[0].spin->rotate);
    EXPECT_EQ(d.movers[0].spin->speed, 1.0f);
}

struct BadCase {
    const char* name;
    const char* json;
    const char* field;  // what the message must name
};

class BadMoversData : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadMoversData, IsRefusedNamingTheFileAndTheField) {
    File f(GetParam().json);
    try {
        (void)data::LoadMoversData(f.path);
        // FAIL() returns from the test after recording the failure, so a file that loads cannot
        // pass by skipping the catch block.
        FAIL() << "accepted";
    } catch (const data::DataError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(f.path.string()), std::string::npos) << what;
        EXPECT_NE(what.find(GetParam().field), std::string::npos) << what;
    }
}

// The lambda makes each case's name the test's suffix, so names must be unique and hold only
// letters, digits or underscores. The Typo case pins down that an unknown key is refused, not
// skipped.
INSTANTIATE_TEST_SUITE_P(
    , BadMoversData,
    ::testing::Values(
        BadCase{"UnknownLayer", R"({"customAI": {"layerMask": ["Obstacles"]}})",
                "customAI.layerMask"},
        BadCase{"NoDistance", R"({"customAI": {"maxDistance": 0}})", "customAI.maxDistance"},
        BadCase{"BoosterNotABool", R"({"PlayerPowerManager": {"isBoosterEnabled": 1}})",
                "PlayerPowerManager.isBoosterEnabled"},
        BadCase{"UnknownHost", R"({"movers": [{"name": "a", "look": "Fan", "on": "sky"}]})",
                "movers[0].on"},
        BadCase{"UnknownLook", R"({"movers": [{"name": "a", "look": "Blimp"}]})", "movers[0].look"},
        BadCase{"NoName", R"({"movers": [{"look": "Fan"}]})", "movers[0].name"},
        BadCase{"SwingSense",
                R"({"movers": [{"name": "a", "TranslationScript": {"direction": 0}}]})",
                "movers[0].TranslationScript.direction"},
        BadCase{"Typo", R"({"movers": [{"name": "a", "RotationScript": {"sped": 2}}]})",
                "movers[0].RotationScript.sped"},
        BadCase{"ChaserLook", R"({"EnemyAI": {"model": 9}})", "EnemyAI.model"},
        BadCase{"NotJson", "{", "not valid JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dl
