// A warm run takes nothing from the heap: every frame of play after the first minute, the first
// super jump's coin set included, is played on memory the game already holds. The counting malloc
// is the benchmarks' (bench/alloc_counter.cpp), linked into this executable only.
#include <gtest/gtest.h>

#include <cstdint>

#include "alloc_counter.hpp"
#include "headless_game.hpp"

namespace dl::bench {
namespace {

TEST(WarmRun, TakesNothingFromTheHeapAfterItsFirstMinute) {
    // Seed 1 takes its first super jump in minute 15, seed 23 its first jetpack late: both come
    // after the count starts.
    for (const std::uint32_t seed : {1u, 23u}) {
        HeadlessGame game({.fileStore = true, .invulnerable = true, .seed = seed});
        ASSERT_TRUE(game.RunFor(HeadlessGame::kStartAt + 60.0)) << game.why();
        const std::uint64_t before = Allocations();
        ASSERT_TRUE(game.RunFor(16.0 * 60.0)) << game.why();
        EXPECT_EQ(Allocations() - before, 0u)
            << "seed " << seed << ": heap allocations in minutes 2 to 17 of a run (find them with "
            << "bench_frame --allocations-by-minute 20 --seed " << seed << " under gdb)";
    }
}

}  // namespace
}  // namespace dl::bench
