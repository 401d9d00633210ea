#pragma once
// Developer screenshots and frame timing.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/frontend.hpp"

namespace dl {
class Prefs;
}

namespace dl::app {

// Saves the shown picture as <dir>/screenshot-<n>.png, n being the stored "Screenshot" number,
// and stores n + 1. Nothing is stored when no picture could be saved.
std::optional<std::filesystem::path> SaveNumberedScreenshot(Frontend& frontend, Prefs& prefs,
                                                            const std::filesystem::path& dir,
                                                            std::string* why);

// The on-screen notice for a picture saved at `saved`: its name, and the folder it is in (the home
// folder written as ~, a long folder shortened at its start), each line short enough for the
// notice.
[[nodiscard]] std::string ScreenshotNotice(const std::filesystem::path& saved,
                                           const std::string& home);

// Saves the shown picture to `path`.
bool SaveScreenshot(Frontend& frontend, const std::filesystem::path& path, std::string* why);

// Frame times, for --fps-report.
class FrameTimes {
  public:
    void Add(double seconds) { samples_.push_back(seconds); }
    [[nodiscard]] std::size_t count() const noexcept { return samples_.size(); }
    // The value below which `fraction` of the frames fall (nearest rank); 0 with no frames.
    [[nodiscard]] double Percentile(double fraction) const;
    [[nodiscard]] std::string Report() const;

  private:
    std::vector<double> samples_;
};

}  // namespace dl::app
