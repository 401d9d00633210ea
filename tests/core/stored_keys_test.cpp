/*
 * The tests pin down the list of keys the game stores: which names it knows, the type each one
 * holds and what a reader gets when the value is absent, of another type or negative. Lookups go
 * by name through the registry, while the typed keys read and write a store in memory.
 */
#include "core/stored_keys.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "platform/log.hpp"
#include "platform/prefs.hpp"

namespace dl {
namespace {

TEST(StoredKeys, TheRegistryKnowsTheGamesKeysAndNothingElse) {
    struct Case {
        const char* key;
        bool known;
    };
    // The numbered keys run from 0 to 7 with exactly one digit: 8, 07, -1 and 1x are all refused,
    // and so is a name that differs only in case.
    for (const Case& c :
         {Case{"Coins", true}, Case{"gemsCount", true}, Case{"Megnet Power", true},
          Case{"PlayerIndex", true}, Case{"PlayerIndex0", true}, Case{"PlayerIndex7", true},
          Case{"M_time", true}, Case{"Coming_From_OtherScene", true}, Case{"Screenshot", true},
          Case{"PlayerIndex8", false}, Case{"PlayerIndex07", false}, Case{"PlayerIndex-1", false},
          Case{"PlayerIndex1x", false}, Case{"gemscount", false}, Case{"Magnet Power", false},
          Case{"", false}})
        EXPECT_EQ(FindStoredKey(c.key).has_value(), c.known) << c.key;
    EXPECT_EQ(FindStoredKey("M_time")->type, StoredType::String);
    EXPECT_EQ(FindStoredKey("PlayerIndex3")->type, StoredType::Int);
}

TEST(StoredKeys, EachKeyIsListedOnce) {
    std::set<std::string> seen;
    for (const StoredKeyInfo& row : StoredKeyRegistry()) {
        // The mark keeps a plain key apart from a numbered pattern of the same name, so that the
        // two do not count as a repeat.
        const std::string id = std::string(row.name) + (row.pattern ? "#" : "");
        EXPECT_TRUE(seen.insert(id).second) << row.name << " twice";
    }
}

TEST(StoredKeys, ReadersGetTheirDefaultsWhenTheKeyIsAbsent) {
    auto prefs = MakeMemoryPrefs();
    EXPECT_EQ(keys::GemsCount.Read(*prefs), 0);
    // One key has two defaults, 0 for a plain read and 2 for the holder, so the caller has to
    // choose the one it means.
    EXPECT_EQ(keys::GemsCount.ReadOr(*prefs, keys::kHolderGems), 2);
    EXPECT_EQ(keys::HoverBoard.ReadOr(*prefs, keys::kMenuHoverBoards), 3);
    EXPECT_EQ(keys::MDay.Read(*prefs), 1);
    EXPECT_EQ(keys::Screenshot.Read(*prefs), 1);
    keys::PlayerIndexOwned(5).Write(*prefs, 1);
    EXPECT_EQ(prefs->GetInt("PlayerIndex5"), 1);
    EXPECT_EQ(keys::PlayerIndexOwned(5).name, "PlayerIndex5");
}

// The store's check refuses a value of another type in one of the game's keys, and only there.
TEST(StoredKeys, TheStoresCheckRefusesAnotherTypeInAKeyOfTheGame) {
    // An empty result means the entry is accepted; otherwise it holds the reason as text.
    EXPECT_FALSE(CheckStoredEntry("Coins", PrefValue{std::int32_t{5}}));
    EXPECT_EQ(CheckStoredEntry("Coins", PrefValue{5.0f}), "a float where the game keeps an int");
    EXPECT_EQ(CheckStoredEntry("PlayerIndex4", PrefValue{std::string("x")}),
              "a string where the game keeps an int");
    EXPECT_EQ(CheckStoredEntry("M_time", PrefValue{std::int32_t{1}}),
              "an int where the game keeps a string");
    EXPECT_FALSE(CheckStoredEntry("someone else's", PrefValue{1.5f}));
}

TEST(StoredKeys, BalancesNeverReadBelowZeroAndSayOnceWhenTheStoreHoldsOne) {
    auto prefs = MakeMemoryPrefs();
    Log log;
    // Nothing is printed, but the listener still receives each line.
    log.SetPrinting(false);
    std::vector<std::string> lines;
    log.AddListener([&](LogLevel, std::string_view text) { lines.emplace_back(text); });
    EXPECT_EQ(ReportNegativeBalances(*prefs, log), 0);
    prefs->SetInt("Coins", -40);
    prefs->SetInt("gemsCount", -1);
    prefs->SetInt("Jetpacks", std::numeric_limits<std::int32_t>::min());
    prefs->SetInt("M_Day", -2);  // not a balance: read as stored
    EXPECT_EQ(keys::Coins.Read(*prefs), 0);
    // The fallback of 2 is for an absent key only. Here -1 is stored, so the balance reads as 0.
    EXPECT_EQ(keys::GemsCount.ReadOr(*prefs, keys::kHolderGems), 0);
    EXPECT_EQ(keys::Jetpacks.Read(*prefs), 0);
    EXPECT_EQ(keys::MDay.Read(*prefs), -2);
    // Three balances are counted but share one line, which gives the values as stored, down to the
    // smallest int32.
    EXPECT_EQ(ReportNegativeBalances(*prefs, log), 3);
    ASSERT_EQ(lines.size(), 1u);
    for (const char* name : {"Coins -40", "gemsCount -1", "Jetpacks -2147483648"})
        EXPECT_NE(lines[0].find(name), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("M_Day"), std::string::npos);
}

}  // namespace
}  // namespace dl
