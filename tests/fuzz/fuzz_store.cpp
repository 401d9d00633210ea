// Fuzzes the settings store's reader: the input is a store file. Opened with the game's key check
// it must give a store (kept, set aside, or in memory) that reads, takes a write and a
// transaction, and opens again; never a crash or a sanitizer report.
//
// With DASHLINE_FUZZ_SEEDS=DIR it writes a few real stores into DIR to start the corpus from.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/balance.hpp"
#include "core/stored_keys.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path& Dir() {
    static const fs::path dir = [] {
        fs::path d =
            fs::temp_directory_path() / ("dashline-fuzz-store-" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

dl::Log& QuietLog() {
    static dl::Log log = [] {
        dl::Log l;
        l.SetPrinting(false);
        return l;
    }();
    return log;
}

void MakeSeeds(const fs::path& dir) {
    fs::create_directories(dir);
    const auto fill = [&](const char* name, int coins, bool floats) {
        auto p = dl::OpenPrefs(dir / name, QuietLog(), dl::CheckStoredEntry);
        p->Transaction([&] {
            p->SetInt("Coins", coins);
            p->SetInt("gemsCount", 3);
            p->SetInt("Best Score", 1234);
            p->SetString("M_time", "2019-06-12T18:32:00");
            if (floats) p->SetFloat("volume", 0.5f);
            for (int i = 0; i < 8; ++i) p->SetInt("PlayerIndex" + std::to_string(i), i % 2);
        });
    };
    fill("small.db", 10, false);
    fill("full.db", 2147483647, true);
    // Folded into the file itself, so the seed is one file as the fuzzer gives it.
    for (const char* name : {"small.db", "full.db"}) {
        std::error_code ec;
        fs::remove(dir / (std::string(name) + "-wal"), ec);
        fs::remove(dir / (std::string(name) + "-shm"), ec);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = std::getenv("DASHLINE_FUZZ_SEEDS")) {
        MakeSeeds(seeds);
        std::exit(0);
    }
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(Dir(), ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::error_code ec;
    fs::remove_all(Dir(), ec);
    // A machine that cannot take the file (a full disk) skips the input: no fault of the store's.
    fs::create_directories(Dir(), ec);
    if (ec) return 0;
    const fs::path path = Dir() / "prefs.db";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out.flush()) return 0;
    }
    {
        auto p = dl::OpenPrefs(path, QuietLog(), dl::CheckStoredEntry);
        (void)p->Dump();
        (void)dl::AddToStoredBalance(*p, dl::keys::Coins, 1);
        p->Transaction([&] { p->SetString("M_time", "2020-01-01T00:00:00"); });
        p->Poll();
    }
    (void)dl::OpenPrefs(path, QuietLog(), dl::CheckStoredEntry)->Dump();
    return 0;
}
