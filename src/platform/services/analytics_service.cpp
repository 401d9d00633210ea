/*
 * Sends each event to the trace first, then appends it to a file as one JSON line carrying the UTC
 * time and the app's time since start-up. The file is opened at the first event and kept open; an
 * empty path or the first failure leaves only the trace. Dependency checks queue up until Tick
 * answers them with the stored status.
 */
#include "platform/services/analytics_service.hpp"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "platform/log.hpp"
#include "platform/time.hpp"
#include "platform/trace.hpp"

namespace dl::services {

namespace {

std::string UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

std::string_view ToString(DependencyStatus status) noexcept {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "?";
}

// Tests file_ and not the parameter, which has been moved from by then; file_ is declared before
// failed_, so it is ready.
FileAnalytics::FileAnalytics(std::filesystem::path file, Trace& trace, const Time& time, Log& log)
    : file_(std::move(file)), trace_(trace), time_(time), log_(log), failed_(file_.empty()) {}

void FileAnalytics::Fail(std::string_view why) {
    failed_ = true;
    out_.reset();
    log_.Error("analytics: cannot write " + file_.string() + " (" + std::string(why) +
               "); events go to the trace only");
}

void FileAnalytics::LogEvent(std::string_view name, std::string_view param,
                             std::string_view value) {
    trace_.Event("analytics", {{"event", name}, {"param", param}, {"value", value}});
    if (failed_) return;
    if (!out_) {
        std::error_code ec;
        if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
        // Cleared so that an older error is not reported as the reason; a directory that could not
        // be made shows up as a failed open.
        errno = 0;
        out_.reset(std::fopen(file_.c_str(), "a"));
        if (!out_) {
            Fail(errno ? std::strerror(errno) : "cannot be opened");
            return;
        }
    }
    nlohmann::ordered_json line;
    line["at"] = UtcNow();
    line["rt"] = time_.realtimeSinceStartup();
    line["event"] = name;
    line["param"] = param;
    line["value"] = value;
    const std::string text = line.dump() + '\n';
    // Flushed per event, so lines already logged outlive a crash of the game.
    if (std::fwrite(text.data(), 1, text.size(), out_.get()) != text.size() ||
        std::fflush(out_.get()) != 0)
        Fail("write failed");
}

void FileAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    if (done) checks_.push_back(std::move(done));
}

void FileAnalytics::Tick() {
    if (checks_.empty()) return;
    // Taken out first, so a callback that asks for another check waits for the next Tick and does
    // not disturb this loop.
    auto checks = std::move(checks_);
    checks_.clear();
    for (auto& done : checks) done(status_);
}

}  // namespace dl::services
