#pragma once
// The analytics service: named events with one text parameter. Nothing comes back from it and the
// game never waits for it. The stand-in appends each event as a JSON line to a file in the data
// directory and reports it in the trace; when the file cannot be written it says so once in the
// log and carries on with the trace alone.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/file_bytes.hpp"

namespace dl {
class Log;
class Time;
class Trace;
}  // namespace dl

namespace dl::services {

enum class DependencyStatus : std::uint8_t {
    Available,
    UnavailableDisabled,
    UnavailableMissing,
    UnavailableOther
};
[[nodiscard]] std::string_view ToString(DependencyStatus status) noexcept;

class AnalyticsService {
  public:
    AnalyticsService() = default;
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;
    virtual ~AnalyticsService() = default;

    virtual void LogEvent(std::string_view name, std::string_view param,
                          std::string_view value) = 0;
    // The start-up check; `done` gets the status later, on the game loop.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    // Delivers what is due; the platform calls it once a frame.
    virtual void Tick() = 0;
};

class FileAnalytics final : public AnalyticsService {
  public:
    // An empty `file` sends events to the trace only.
    FileAnalytics(std::filesystem::path file, Trace& trace, const Time& time, Log& log);

    void LogEvent(std::string_view name, std::string_view param, std::string_view value) override;
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    void Tick() override;

    // What the start-up check will report (tests).
    void SetDependencyStatus(DependencyStatus status) noexcept { status_ = status; }
    [[nodiscard]] const std::filesystem::path& file() const noexcept { return file_; }
    // False once the file has failed; events then reach the trace only.
    [[nodiscard]] bool writing() const noexcept { return !failed_; }

  private:
    void Fail(std::string_view why);

    std::filesystem::path file_;
    Trace& trace_;
    const Time& time_;
    Log& log_;
    UniqueFile out_;
    bool failed_ = false;
    DependencyStatus status_ = DependencyStatus::Available;
    std::vector<std::function<void(DependencyStatus)>> checks_;
};

}  // namespace dl::services
