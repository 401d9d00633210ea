// The boosts' prices and the rewards' data: the game's files read as given, every bad value
// refused in one line naming the file and the field.
#include "scenes/rewards_data.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/data_reader.hpp"
#include "support/play_scene.hpp"
#include "support/process.hpp"

namespace dl {
namespace {

// Pins the shipped values, so a deliberate change to a price or gift in the game's files has to be
// made here too.
TEST(RewardsData, TheGamesFilesGiveThePricesTheGiftsAndThePolicyAddress) {
    const data::SceneData d = test::GameData();
    EXPECT_EQ(d.boosts.hoverboardPrice, 500);
    EXPECT_EQ(d.boosts.jetpackPrice, 300);
    EXPECT_EQ(d.boosts.magnetPrice, 200);
    // The extra parentheses keep the commas of the template arguments and the braces from being
    // read as further macro arguments.
    EXPECT_EQ(d.rewards.dailyReward.coins,
              (std::array<int, 7>{100, 150, 200, 250, 300, 400, 1000}));
    EXPECT_EQ(d.rewards.dailyReward.lastCollectedGiftKey, "LastCollectedGift");
    EXPECT_EQ(d.rewards.privacyPolicy.rfind("https://", 0), 0u);
}

// One refused file. The name becomes the last part of the test's name, so it must be unique and
// hold nothing but letters, digits and underscores.
struct BadFileCase {
    const char* name;
    // The name also picks the loader: anything but boosts.json goes to the rewards loader.
    const char* file;  // boosts.json or rewards.json
    const char* json;
    // Pieces that must all occur in the message; the wording around them is free to change.
    std::vector<std::string> mentions;
};

struct BadFile : ::testing::TestWithParam<BadFileCase> {};

// Writes the row's text to a scratch file and hands it to the matching loader. A load that
// returns, or one that throws something other than DataError, fails the test.
TEST_P(BadFile, IsRefusedNamingTheFileAndTheField) {
    const BadFileCase& c = GetParam();
    test::ScratchDir dir;
    const std::string path = dir.Write(c.file, c.json);
    try {
        // Converting to std::string makes this compare the text; two const char pointers would
        // compare addresses.
        if (std::string(c.file) == "boosts.json") {
            (void)data::LoadBoostData(path);
        } else {
            (void)data::LoadRewardsData(path);
        }
        FAIL() << "accepted";
    } catch (const data::DataError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(path), std::string::npos) << message;
        for (const auto& m : c.mentions)
            EXPECT_NE(message.find(m), std::string::npos) << m << " in: " << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";
    }
}

// Each row gives a single field, so the complaint has to be about its name or value. Some sit just
// outside a limit: a price of 0 is one below the allowed 1, six coins are one short of seven, and
// 99999999999 is beyond the 2147483647 that a 32-bit int can hold.
INSTANTIATE_TEST_SUITE_P(
    Files, BadFile,
    ::testing::Values(BadFileCase{"FreeBoost",
                                  "boosts.json",
                                  R"({"prices": {"jetpack": 0}})",
                                  {"prices.jetpack", "1 to 1000000000"}},
                      BadFileCase{"PriceInWords",
                                  "boosts.json",
                                  R"({"prices": {"magnet": "cheap"}})",
                                  {"prices.magnet", "whole number"}},
                      BadFileCase{"UnknownBoost",
                                  "boosts.json",
                                  R"({"prices": {"shield": 10}})",
                                  {"prices.shield", "unknown field"}},
                      BadFileCase{"SixDays",
                                  "rewards.json",
                                  R"({"dailyReward": {"coins": [1, 2, 3, 4, 5, 6]}})",
                                  {"dailyReward.coins", "7 whole numbers"}},
                      BadFileCase{"NegativeGift",
                                  "rewards.json",
                                  R"({"dailyReward": {"coins": [1, 2, 3, -4, 5, 6, 7]}})",
                                  {"dailyReward.coins"}},
                      BadFileCase{"HugeGift",
                                  "rewards.json",
                                  R"({"dailyReward": {"coins": [1, 2, 3, 4, 5, 6, 99999999999]}})",
                                  {"dailyReward.coins"}},
                      BadFileCase{"StillBurst",
                                  "rewards.json",
                                  R"({"dailyReward": {"moveSpeed": 0}})",
                                  {"dailyReward.moveSpeed"}},
                      BadFileCase{"KeyOfTheCoins",
                                  "rewards.json",
                                  R"({"dailyReward": {"lastCollectedGiftKey": "Coins"}})",
                                  {"dailyReward.lastCollectedGiftKey", "no other stored key"}},
                      BadFileCase{"EmptyKey",
                                  "rewards.json",
                                  R"({"dailyReward": {"lastCollectedGiftKey": ""}})",
                                  {"dailyReward.lastCollectedGiftKey"}},
                      BadFileCase{"PolicyAsACommand",
                                  "rewards.json",
                                  R"({"consent": {"privacyPolicy": "file:///etc/passwd"}})",
                                  {"consent.privacyPolicy", "http"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dl
