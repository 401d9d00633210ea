// A frame of the game: headless with the file store and with the in-memory store (invulnerable,
// so that the run goes on), and drawn in a window when there is a display. Each is warmed up with
// five minutes of play first, so the pools are filled and the speed is at its cap.
//
// With --callgrind-frames N the program instead plays its warm-up, then N frames with callgrind's
// instrumentation on, and exits: run it under
//   valgrind --tool=callgrind --instr-atstart=no bench_frame --callgrind-frames N
// to count the instructions of those frames alone; with --bot, of frames the bot plays. --seed N
// sets the seed of every game (1 by default).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "alloc_counter.hpp"
#include "app/frontend.hpp"
#include "core/game.hpp"
#include "headless_game.hpp"
#include "platform/engine.hpp"

namespace dl::bench {
namespace {

// Five minutes of play after the run has started.
constexpr double kWarmUp = HeadlessGame::kStartAt + 300.0;
// The seed of every game played here (--seed N).
std::uint32_t gSeed = 1;

std::unique_ptr<app::WindowFrontend> OpenWindow(std::string* why) {
    return app::WindowFrontend::Open({}, why);
}

// The bot's game: not invulnerable, it crashes, revives and plays on as it does.
GameOptions BotGame(bool fileStore = true) {
    return {.fileStore = fileStore, .invulnerable = false, .seed = gSeed, .bot = true};
}

void Measure(benchmark::State& state, const GameOptions& options, double warmUp) {
    HeadlessGame game(options);
    if (!game.ok()) {
        state.SkipWithError(game.why().c_str());
        return;
    }
    if (!game.RunFor(warmUp)) {
        state.SkipWithError(game.why().c_str());
        return;
    }
    const std::uint64_t allocationsBefore = Allocations();
    for (auto _ : state) game.Frame();
    const std::uint64_t allocations = Allocations() - allocationsBefore;
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    // Real time the frames stand for, over the time they took: the counter is a rate, so
    // Google Benchmark divides by the time measured.
    state.counters["x_realtime"] =
        benchmark::Counter(frames * HeadlessGame::Step(), benchmark::Counter::kIsRate);
    // Everything the process holds on the heap now: ours alone headless, Mesa's too in a window.
    const struct mallinfo2 heap = mallinfo2();
    state.counters["heap_mb"] =
        static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
    state.counters["objects"] = static_cast<double>(game.engine().ActiveObjectCount());
    // 1 while the run is on, as it must be for the figures to mean a frame of play.
    state.counters["playing"] = Game::gameState == GameState::Playing ? 1.0 : 0.0;
    state.counters["pooled"] = static_cast<double>(game.engine().InactiveObjectCount());
}

void BM_HeadlessFrameFileStore(benchmark::State& state) {
    Measure(state, {.fileStore = true, .seed = gSeed}, kWarmUp);
}
void BM_HeadlessFrameMemoryStore(benchmark::State& state) {
    Measure(state, {.fileStore = false, .seed = gSeed}, kWarmUp);
}
// The bot plays (it crashes, revives, goes home and plays again as it does): the frame in all,
// and apart the bot's own thinking, which searches a second of play ahead every few frames.
void BotFrames(benchmark::State& state, bool fileStore) {
    HeadlessGame game(BotGame(fileStore));
    if (!game.RunFor(kWarmUp)) {
        state.SkipWithError(game.why().c_str());
        return;
    }
    const double botBefore = game.botSeconds();
    const std::uint64_t allocationsBefore = Allocations();
    const auto wallBefore = std::chrono::steady_clock::now();
    for (auto _ : state) game.Frame();
    const std::uint64_t allocations = Allocations() - allocationsBefore;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    const auto frames = static_cast<double>(state.iterations());
    const double bot = game.botSeconds() - botBefore;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["bot_us_per_frame"] = bot / frames * 1e6;
    state.counters["game_us_per_frame"] = (wall - bot) / frames * 1e6;
    state.counters["x_realtime"] =
        benchmark::Counter(frames * HeadlessGame::Step(), benchmark::Counter::kIsRate);
    state.counters["x_realtime_without_bot"] = frames * HeadlessGame::Step() / (wall - bot);
}
void BM_HeadlessFrameWithBot(benchmark::State& state) { BotFrames(state, true); }
void BM_HeadlessFrameWithBotMemoryStore(benchmark::State& state) { BotFrames(state, false); }
void BM_WindowFrame(benchmark::State& state) {
    Measure(state, {.fileStore = true, .seed = gSeed, .openWindow = OpenWindow}, 10.0);
}

// From nothing to the first frame played (and drawn): the start-up the player waits through.
void FirstFrame(benchmark::State& state, bool window) {
    for (auto _ : state) {
        HeadlessGame game({.fileStore = true, .openWindow = window ? OpenWindow : nullptr});
        if (!game.ok()) {
            state.SkipWithError(game.why().c_str());
            return;
        }
        game.Frame();
    }
}
void BM_HeadlessFirstFrame(benchmark::State& state) { FirstFrame(state, false); }
void BM_WindowFirstFrame(benchmark::State& state) { FirstFrame(state, true); }

// One pass each (ten minutes of play after the warm-up), so the warm-up is played once.
BENCHMARK(BM_HeadlessFrameFileStore)->Unit(benchmark::kMicrosecond)->Iterations(36000);
BENCHMARK(BM_HeadlessFrameMemoryStore)->Unit(benchmark::kMicrosecond)->Iterations(36000);
BENCHMARK(BM_HeadlessFrameWithBot)->Unit(benchmark::kMicrosecond)->Iterations(36000);
BENCHMARK(BM_HeadlessFrameWithBotMemoryStore)->Unit(benchmark::kMicrosecond)->Iterations(36000);
BENCHMARK(BM_HeadlessFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond)->Iterations(900);
BENCHMARK(BM_WindowFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

// Plays the warm-up, then `frames` frames with the instruction count on.
int CallgrindRun(long frames, bool bot) {
    HeadlessGame game(bot ? BotGame() : GameOptions{.fileStore = true, .seed = gSeed});
    if (!game.RunFor(kWarmUp)) {
        std::fprintf(stderr, "bench_frame: %s\n", game.why().c_str());
        return 1;
    }
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (long i = 0; i < frames; ++i) game.Frame();
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT("measured frames");
    std::printf("callgrind frames: %ld\n", frames);
    return 0;
}

// Plays `minutes` minutes of a run and prints the heap allocations made in each: when a warm game
// stops asking the C library for memory, and whether anything still does later on.
int AllocationsByMinute(long minutes, std::uint32_t seed) {
    HeadlessGame game({.fileStore = true, .seed = seed});
    if (!game.RunFor(HeadlessGame::kStartAt)) {
        std::fprintf(stderr, "bench_frame: %s\n", game.why().c_str());
        return 1;
    }
    std::printf("minute of play, heap allocations, live objects, pooled objects\n");
    for (long m = 1; m <= minutes; ++m) {
        const std::uint64_t before = Allocations();
        if (!game.RunFor(60.0)) {
            std::fprintf(stderr, "bench_frame: %s\n", game.why().c_str());
            return 1;
        }
        std::printf("%ld, %llu, %zu, %zu\n", m,
                    static_cast<unsigned long long>(Allocations() - before),
                    game.engine().ActiveObjectCount(), game.engine().InactiveObjectCount());
    }
    return 0;
}

}  // namespace
}  // namespace dl::bench

int main(int argc, char** argv) {
    // --seed N is ours: taken out before the benchmark library reads the rest.
    std::uint32_t& seed = dl::bench::gSeed;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seed") != 0) continue;
        seed = static_cast<std::uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
        for (int k = i; k + 2 <= argc; ++k) argv[k] = argv[k + 2];
        argc -= 2;
        break;
    }
    bool bot = false;
    for (int i = 1; i < argc; ++i) bot = bot || std::strcmp(argv[i], "--bot") == 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--allocations-by-minute") == 0)
            return dl::bench::AllocationsByMinute(std::strtol(argv[i + 1], nullptr, 10), seed);
        if (std::strcmp(argv[i], "--callgrind-frames") == 0)
            return dl::bench::CallgrindRun(std::strtol(argv[i + 1], nullptr, 10), bot);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
