/*
 * Reduces the scene data directory to one short hash text and supplies the day's date in UTC.
 * DataIdentity lists the files first, sorts them, then carries a single running hash through each
 * one; a directory or file that can't be read throws, so no identity is given for partial data.
 * TodayUtc asks the system clock only when no clock text is passed in.
 */
#include "app/daily.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "core/daily_run.hpp"
#include "platform/file_bytes.hpp"

namespace dl::app {

std::string DataIdentity(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    }
    if (ec) throw std::runtime_error(dir.string() + ": cannot be read (" + ec.message() + ")");
    // Directory iteration promises no order, so without the sort the same files could give
    // different hashes on two machines.
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    std::uint64_t h = kFnvOffset;
    for (const fs::path& f : files) {
        const std::optional<std::string> bytes = ReadWholeFile(f);
        if (!bytes) throw std::runtime_error(f.string() + ": cannot be read");
        const std::string& content = *bytes;
        h = Fnv1a64(f.filename().string(), h);
        h = Fnv1a64(std::string_view("\0", 1), h);
        char size[8];
        // Shifting takes the low byte first whatever the machine's own byte order: a size of 258
        // gives 2, 1, then six zeros.
        for (int i = 0; i < 8; ++i)
            size[i] =
                static_cast<char>((static_cast<std::uint64_t>(content.size()) >> (8 * i)) & 0xff);
        h = Fnv1a64(std::string_view(size, 8), h);
        h = Fnv1a64(content, h);
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

std::string TodayUtc(const std::string& clock) {
    if (clock.size() >= 10) return clock.substr(0, 10);
    const auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    const std::chrono::year_month_day ymd{days};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

}  // namespace dl::app
