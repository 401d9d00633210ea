/*
 * Saves the picture a Frontend holds as a PNG, words the notice about it and sums up frame times.
 * A numbered save reads its number from the stored preferences and moves it on only after the
 * picture is written, so a failed save uses up no number.
 */
#include "app/screenshots.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/balance.hpp"
#include "core/stored_keys.hpp"

namespace dl::app {

bool SaveScreenshot(Frontend& frontend, const std::filesystem::path& path, std::string* why) {
    render::RgbaImage image;
    if (!frontend.Capture(image)) {
        if (why) *why = "no picture is drawn";
        return false;
    }
    return render::WritePng(path, image, why);
}

std::optional<std::filesystem::path> SaveNumberedScreenshot(Frontend& frontend, Prefs& prefs,
                                                            const std::filesystem::path& dir,
                                                            std::string* why) {
    const int n = keys::Screenshot.Read(prefs);
    // An error in making the folder is not reported here; whether the save itself works decides
    // the result.
    std::error_code ec;
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    const std::filesystem::path path = dir / ("screenshot-" + std::to_string(n) + ".png");
    if (!SaveScreenshot(frontend, path, why)) return std::nullopt;
    keys::Screenshot.Write(prefs, AddToBalance(n, 1));
    return path;
}

std::string ScreenshotNotice(const std::filesystem::path& saved, const std::string& home) {
    constexpr std::size_t kLine = 34;  // characters the notice shows on a line
    std::string folder = saved.parent_path().string();
    if (folder.empty()) folder = ".";
    // The home path must end at a slash or at the folder's end: with home /home/al, /home/al/pics
    // becomes ~/pics, but /home/alice stays whole.
    if (!home.empty() && home != "/" && folder.starts_with(home) &&
        (folder.size() == home.size() || folder[home.size()] == '/'))
        folder = "~" + folder.substr(home.size());
    folder = "in " + folder;
    // "in ..." takes 6 characters and the folder's last 28 fill the line to exactly 34.
    if (folder.size() > kLine) folder = "in ..." + folder.substr(folder.size() - (kLine - 6));
    return "Screenshot saved: " + saved.filename().string() + "\n" + folder;
}

double FrameTimes::Percentile(double fraction) const {
    if (samples_.empty()) return 0.0;
    std::vector<double> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    // Ranks count from 1: for 10 frames and 0.95, 9.5 rounds up to 10, which is index 9.
    const double rank =
        std::ceil(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(sorted.size()));
    // A fraction of 0 gives rank 0, raised to 1 so that the unsigned index cannot wrap.
    const auto i = static_cast<std::size_t>(std::max(rank, 1.0)) - 1;
    return sorted[std::min(i, sorted.size() - 1)];
}

std::string FrameTimes::Report() const {
    char line[160];
    std::snprintf(line, sizeof line,
                  "frame time: median %.2f ms, 95th percentile %.2f ms over %zu frames",
                  Percentile(0.5) * 1000.0, Percentile(0.95) * 1000.0, samples_.size());
    return line;
}

}  // namespace dl::app
