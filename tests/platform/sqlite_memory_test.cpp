#include "platform/sqlite_memory.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/log.hpp"
#include "platform/prefs.hpp"

namespace dl {
namespace {

// SQLite's blocks come back to it: a block freed is the next of its size handed out, sizes are
// at least what was asked, a grown block keeps its bytes, and a store runs on it as ever.
TEST(SqliteMemory, FreedBlocksAreHandedOutAgain) {
    // The prefs tests in this program may have started SQLite already; the allocator is taken
    // on the first call only, so when that was one of theirs, it is in place.
    if (!UseRecyclingSqliteMemory()) GTEST_SKIP() << "SQLite started before the store did";
    void* a = sqlite3_malloc(100);
    ASSERT_NE(a, nullptr);
    EXPECT_GE(sqlite3_msize(a), 100u);
    std::memset(a, 7, 100);
    sqlite3_free(a);
    void* b = sqlite3_malloc(90);  // the same size class
    EXPECT_EQ(b, a) << "the freed block is reused";
    std::memset(b, 3, 90);
    void* c = sqlite3_realloc(b, 5000);
    ASSERT_NE(c, nullptr);
    EXPECT_GE(sqlite3_msize(c), 5000u);
    EXPECT_EQ(static_cast<unsigned char*>(c)[89], 3);
    void* big = sqlite3_malloc(1 << 20);  // beyond the recycled sizes
    ASSERT_NE(big, nullptr);
    EXPECT_GE(sqlite3_msize(big), static_cast<sqlite3_uint64>(1 << 20));
    sqlite3_free(big);
    sqlite3_free(c);
    EXPECT_EQ(sqlite3_msize(nullptr), 0u);

    const auto dir = std::filesystem::temp_directory_path() / "dashline-sqlite-memory-test";
    std::filesystem::remove_all(dir);
    Log log;
    log.SetPrinting(false);
    {
        auto prefs = OpenPrefs(dir / "p.db", log);
        for (int i = 0; i < 200; ++i) prefs->SetInt("Coins", i);
    }
    EXPECT_EQ(OpenPrefs(dir / "p.db", log)->GetInt("Coins"), 199);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dl
