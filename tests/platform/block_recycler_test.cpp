#include "platform/block_recycler.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>
#include <vector>

#include "platform/log.hpp"
#include "platform/prefs.hpp"

namespace dl {
namespace {

// A block freed is the next of its size class handed out; sizes are at least what was asked; a
// grown block keeps its bytes; big blocks and null are handled; and a store runs on it as ever.
// Several blocks of one size freed in a row all go back to that size's list, the last freed first:
// the list's link lies where the block's header was.
TEST(BlockRecycler, BlocksFreedInARowAreAllHandedOutAgain) {
    void* a = recycler::Allocate(200);
    void* b = recycler::Allocate(200);
    void* c = recycler::Allocate(200);
    recycler::Release(a);
    recycler::Release(b);
    recycler::Release(c);
    EXPECT_EQ(recycler::Allocate(200), c);
    EXPECT_EQ(recycler::Allocate(200), b);
    EXPECT_EQ(recycler::Allocate(200), a);
    for (void* p : {a, b, c}) recycler::Release(p);
}

TEST(BlockRecycler, FreedBlocksAreHandedOutAgain) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the recycler is SQLite's allocator, and the web build has no SQLite (its "
                    "malloc aligns to 8)";
#endif
    void* a = recycler::Allocate(100);
    ASSERT_NE(a, nullptr);
    EXPECT_GE(recycler::SizeOf(a), 100);
    EXPECT_EQ(recycler::Roundup(100), recycler::SizeOf(a));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u);
    std::memset(a, 7, 100);
    recycler::Release(a);
    void* b = recycler::Allocate(90);  // the same size class
    EXPECT_EQ(b, a) << "the freed block is reused";
    std::memset(b, 3, 90);
    void* c = recycler::Resize(b, 5000);
    ASSERT_NE(c, nullptr);
    EXPECT_GE(recycler::SizeOf(c), 5000);
    EXPECT_EQ(static_cast<unsigned char*>(c)[89], 3);
    EXPECT_EQ(recycler::Resize(c, 10), c) << "shrinking keeps the block";
    void* big = recycler::Allocate(1 << 20);  // beyond the recycled sizes
    ASSERT_NE(big, nullptr);
    EXPECT_GE(recycler::SizeOf(big), 1 << 20);
    recycler::Release(big);
    recycler::Release(c);
    recycler::Release(nullptr);
    EXPECT_EQ(recycler::SizeOf(nullptr), 0);
    void* fromNull = recycler::Resize(nullptr, 40);
    EXPECT_GE(recycler::SizeOf(fromNull), 40);
    recycler::Release(fromNull);

    const auto dir = std::filesystem::temp_directory_path() / "dashline-block-recycler-test";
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

// Many blocks of many sizes taken, grown, shrunk and given back in a random order: every block
// keeps its bytes, and the blocks given back of a size are the ones handed out next.
TEST(BlockRecycler, ARandomWorkloadKeepsEveryBlocksBytes) {
    std::mt19937 rng(11);
    std::vector<std::pair<unsigned char*, int>> live;
    const auto fill = [](unsigned char* p, int n) { std::memset(p, n & 0xff, std::size_t(n)); };
    const auto intact = [](const unsigned char* p, int n, int upTo) {
        return std::all_of(p, p + upTo, [n](unsigned char c) { return c == (n & 0xff); });
    };
    for (int i = 0; i < 20000; ++i) {
        const int size = rng() % 4 == 0 ? int(rng() % 100000) : int(rng() % 400);
        const unsigned op = live.empty() ? 0 : rng() % 3;
        if (op == 0) {
            auto* p = static_cast<unsigned char*>(recycler::Allocate(size));
            ASSERT_NE(p, nullptr);
            fill(p, size);
            live.emplace_back(p, size);
            continue;
        }
        const std::size_t k = rng() % live.size();
        auto [p, n] = live[k];
        ASSERT_TRUE(intact(p, n, n)) << "block " << k << " of " << n << " bytes";
        if (op == 1) {
            recycler::Release(p);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
        } else {
            auto* q = static_cast<unsigned char*>(recycler::Resize(p, size));
            ASSERT_NE(q, nullptr);
            ASSERT_TRUE(intact(q, n, std::min(n, size))) << "resized from " << n << " to " << size;
            fill(q, size);
            live[k] = {q, size};
        }
    }
    // Given back, then taken again at the same sizes: the same blocks come back.
    std::vector<void*> given;
    for (int i = 0; i < 8; ++i) given.push_back(recycler::Allocate(200));
    for (void* p : given) recycler::Release(p);
    std::vector<void*> again;
    for (int i = 0; i < 8; ++i) again.push_back(recycler::Allocate(200));
    std::sort(given.begin(), given.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, given);
    for (void* p : again) recycler::Release(p);
    for (auto& [p, n] : live) recycler::Release(p);
}

}  // namespace
}  // namespace dl
