#include "core/stored_keys.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/prefs.hpp"

namespace dl {
namespace {

TEST(StoredKeys, TheRegistryKnowsTheGamesKeysAndNothingElse) {
    struct Case {
        const char* key;
        bool known;
    };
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
        const std::string id = std::string(row.name) + (row.pattern ? "#" : "");
        EXPECT_TRUE(seen.insert(id).second) << row.name << " twice";
    }
}

TEST(StoredKeys, ReadersGetTheirDefaultsWhenTheKeyIsAbsent) {
    auto prefs = MakeMemoryPrefs();
    EXPECT_EQ(keys::GemsCount.Read(*prefs), 0);
    EXPECT_EQ(keys::GemsCount.ReadOr(*prefs, keys::kHolderGems), 2);
    EXPECT_EQ(keys::HoverBoard.ReadOr(*prefs, keys::kMenuHoverBoards), 3);
    EXPECT_EQ(keys::MDay.Read(*prefs), 1);
    EXPECT_EQ(keys::Screenshot.Read(*prefs), 1);
    keys::PlayerIndexOwned(5).Write(*prefs, 1);
    EXPECT_EQ(prefs->GetInt("PlayerIndex5"), 1);
    EXPECT_EQ(keys::PlayerIndexOwned(5).name, "PlayerIndex5");
}

}  // namespace
}  // namespace dl
