// Fuzzes the .dlrun reader: the input's first byte says whether its checksum is made right before
// reading (so that the fuzzer reaches past it), the rest is the file. A run may be refused with one
// short printable line; what is accepted must encode and read back the same; anything else is a
// fault.
//
// With DASHLINE_FUZZ_SEEDS=DIR it writes a few real runs into DIR to start the corpus from.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/dlrun.hpp"
#include "core/daily_run.hpp"

namespace {

const dl::app::DlrunExpect kExpect{DASHLINE_VERSION, "00112233aabbccdd"};

dl::app::DailyAttempt Seed(const std::string& recording, bool menu) {
    dl::app::DailyAttempt a;
    a.gameVersion = kExpect.gameVersion;
    a.dataIdentity = kExpect.dataIdentity;
    a.date = "2027-01-03";
    a.playerName = "Player";
    a.clock = "2027-01-03T09:00:00";
    a.seed = dl::DailySeed(a.date, a.dataIdentity);
    a.fromMenuPlay = menu;
    a.score = 1234;
    a.startedAt = 4.0;
    a.endedAt = 9.0;
    a.recording = recording;
    return a;
}

void MakeSeeds(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    std::ifstream demo(std::string(DASHLINE_SOURCE_DIR) + "/data/demo.txt");
    std::string script((std::istreambuf_iterator<char>(demo)), {});
    const std::string runs[] = {
        dl::app::EncodeDlrun(Seed("0 store\n0 store int Coins 5\n0 step 0.02\n9 quit\n", true)),
        dl::app::EncodeDlrun(Seed("0 store\n" + script + "30 quit\n", false)),
    };
    int n = 0;
    for (const std::string& run : runs) {
        // 1: read as it is; the fuzzer's mutations then choose.
        std::ofstream(dir / ("run" + std::to_string(n++)), std::ios::binary) << '\x01' << run;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = std::getenv("DASHLINE_FUZZ_SEEDS")) {
        MakeSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1) == 0 && bytes.size() >= 8) {
        bytes.resize(bytes.size() - 8);
        const std::uint64_t h = dl::Fnv1a64(bytes);
        for (int i = 0; i < 8; ++i) bytes += static_cast<char>((h >> (8 * i)) & 0xff);
    }
    auto read = dl::app::DecodeDlrun(bytes, kExpect);
    if (const auto* why = std::get_if<std::string>(&read)) {
        if (why->empty() || why->size() > 400) std::abort();
        for (const char c : *why) {
            if (c == '\n' || c == '\r') std::abort();
        }
        return 0;
    }
    const auto& a = std::get<dl::app::DailyAttempt>(read);
    auto again = dl::app::DecodeDlrun(dl::app::EncodeDlrun(a), kExpect);
    const auto* b = std::get_if<dl::app::DailyAttempt>(&again);
    if (!b || b->recording != a.recording || b->score != a.score || b->date != a.date) std::abort();
    return 0;
}
