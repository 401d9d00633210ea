// A warm run takes nothing from the heap: every frame of play after the first minute, the first
// super jump's coin set included, is played on memory the game already holds. The counting malloc
// is the benchmarks' (bench/alloc_counter.cpp), linked into this executable only.
#include <gtest/gtest.h>

#include <cstdint>

#include "alloc_counter.hpp"
#include "core/game.hpp"
#include "headless_game.hpp"
#include "platform/engine.hpp"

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

// The bot's run too: its looks along the lanes, its plans and its strokes (each a press the event
// system routes) take no memory once the run is warm.
TEST(WarmRun, TheBotsRunTakesNothingFromTheHeapOnceWarm) {
    HeadlessGame game({.fileStore = true, .invulnerable = false, .seed = 7, .bot = true});
    ASSERT_TRUE(game.RunFor(HeadlessGame::kStartAt + 300.0)) << game.why();
    const std::uint64_t before = Allocations();
    ASSERT_TRUE(game.RunFor(10.0 * 60.0)) << game.why();
    const std::uint64_t allocations = Allocations() - before;
    // A crash brings the menus and a new run, which build their scenes: not a warm run any more.
    ASSERT_EQ(Game::gameState, GameState::Playing)
        << "the bot's run ended: pick a seed it survives";
    EXPECT_EQ(allocations, 0u) << "heap allocations in minutes 6 to 15 of the bot's run";
}

// From the first frame of play on, with and without the bot: the splash, the loading screen and
// the menu before it make what a run needs.
TEST(WarmRun, TakesNothingFromTheHeapFromTheFirstFrameOfPlay) {
    struct Case {
        const char* name;
        GameOptions options;
        double minutes;
    };
    const Case cases[] = {
        {"seed 1, invulnerable", {.invulnerable = true, .seed = 1}, 17.0},
        {"seed 23, invulnerable", {.invulnerable = true, .seed = 23}, 17.0},
        {"seed 7, the bot", {.invulnerable = false, .seed = 7, .bot = true}, 15.0},
        {"seed 3, the bot", {.invulnerable = false, .seed = 3, .bot = true}, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessGame game(c.options);
        while (Game::gameState != GameState::Playing) {
            game.Frame();
            ASSERT_LT(game.engine().time().time(), 60.0) << "no run began";
        }
        const std::uint64_t before = Allocations();
        std::uint64_t firstMinute = 0;
        for (int frame = 0; frame < static_cast<int>(c.minutes * 3600.0); ++frame) {
            game.Frame();
            if (frame == 3600) firstMinute = Allocations() - before;
            // A crash brings the menus and a new run, which build their scenes.
            ASSERT_NE(Game::gameState, GameState::GameOver) << "the run ended: pick another seed";
        }
        EXPECT_EQ(firstMinute, 0u) << "heap allocations in the run's first minute";
        EXPECT_EQ(Allocations() - before, 0u) << "heap allocations in the run";
    }
}

}  // namespace
}  // namespace dl::bench
