/*
 * Resolves the running executable's link and accepts the data directory relative to it only if
 * gameplay.json is there; any failure falls back to the built-in path.
 */
#include "app/data_dir.hpp"

#include <filesystem>
#include <system_error>

namespace dl::app {

std::string DefaultDataDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = (exe.parent_path() / DASHLINE_INSTALLED_DATA).lexically_normal();
        if (fs::is_regular_file(installed / "gameplay.json", ec)) return installed.string();
    }
    return DASHLINE_DATA_DIR;
}

}  // namespace dl::app
