// Fuzzes the scene data readers: the input's first byte picks the file (gameplay.json, track.json,
// menus.json or ads.json), the rest is its text; the other files are the game's own. A reader may
// refuse the file (DataError); anything else (a crash, a hang, a sanitizer report, another
// exception) is a fault.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/ads_settings.hpp"
#include "scenes/data_reader.hpp"
#include "scenes/menu_data.hpp"
#include "scenes/scene_data.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 4> kFiles{"gameplay.json", "track.json", "menus.json",
                                            "ads.json"};

const fs::path& Dir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("dashline-fuzz-data-" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// False when the machine cannot take the file (a full disk): the input is skipped, not a fault.
bool Restore(const char* file) {
    std::error_code ec;
    fs::copy_file(fs::path(DASHLINE_SOURCE_DIR) / "data" / file, Dir() / file,
                  fs::copy_options::overwrite_existing, ec);
    return !ec;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (const char* f : kFiles) Restore(f);
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(Dir(), ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const char* file = kFiles[data[0] % kFiles.size()];
    {
        std::ofstream out(Dir() / file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
        if (!out.flush()) return 0;
    }
    try {
        (void)dl::data::LoadSceneData(Dir());
        (void)dl::data::LoadMenuData(Dir() / "menus.json");
        (void)dl::app::LoadAdsSettings(Dir());
    } catch (const dl::data::DataError&) {
        // Refused, with its line: what a reader is for.
    }
    Restore(file);
    return 0;
}
