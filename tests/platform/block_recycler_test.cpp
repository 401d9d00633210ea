#include "platform/block_recycler.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>

#include "platform/log.hpp"
#include "platform/prefs.hpp"

namespace dl {
namespace {

// A block freed is the next of its size class handed out; sizes are at least what was asked; a
// grown block keeps its bytes; big blocks and null are handled; and a store runs on it as ever.
TEST(BlockRecycler, FreedBlocksAreHandedOutAgain) {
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

}  // namespace
}  // namespace dl
