// The settings store's write paths on a real file: the coalesced per-frame key, a key committed
// at once, a transaction of the seven progress keys, and a read from the cache.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "platform/log.hpp"
#include "platform/prefs.hpp"

namespace dl::bench {
namespace {

class StoreFile {
  public:
    StoreFile() {
        log_.SetPrinting(false);
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() / ("dashline-bench-" + std::to_string(rd()));
        prefs_ = OpenPrefs(dir_ / "prefs.db", log_);
        prefs_->SetClock([this] { return now_; });
        prefs_->CoalesceWrites("Best Score");
    }
    ~StoreFile() {
        prefs_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    Prefs& prefs() { return *prefs_; }
    double now_ = 0.0;

  private:
    Log log_;
    std::filesystem::path dir_;
    std::unique_ptr<Prefs> prefs_;
};

// One write a frame at 60 frames a second, as the HUD writes the best score.
void BM_StoreCoalescedWritePerFrame(benchmark::State& state) {
    StoreFile f;
    std::int32_t v = 0;
    for (auto _ : state) {
        f.prefs().SetInt("Best Score", ++v);
        f.prefs().Poll();
        f.now_ += 1.0 / 60.0;
    }
}

void BM_StoreImmediateWrite(benchmark::State& state) {
    StoreFile f;
    std::int32_t v = 0;
    for (auto _ : state) f.prefs().SetInt("Coins", ++v);
}

void BM_StoreTransactionOfSeven(benchmark::State& state) {
    StoreFile f;
    std::int32_t v = 0;
    for (auto _ : state) {
        ++v;
        f.prefs().Transaction([&] {
            for (const char* key : {"Best Score", "Boost Power", "Megnet Power", "gemsCount",
                                    "Coins", "isMute", "isBought"})
                f.prefs().SetInt(key, v);
        });
    }
}

void BM_StoreRead(benchmark::State& state) {
    StoreFile f;
    f.prefs().SetInt("Coins", 5);
    for (auto _ : state) benchmark::DoNotOptimize(f.prefs().GetInt("Coins"));
}

BENCHMARK(BM_StoreCoalescedWritePerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreImmediateWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreTransactionOfSeven)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreRead)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace dl::bench
