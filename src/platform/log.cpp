#include "platform/log.hpp"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace dl {

namespace {
std::shared_ptr<spdlog::logger> StderrLogger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::get("dashline");
        if (!l) l = spdlog::stderr_color_mt("dashline");
        l->set_pattern("dashline: %l: %v");
        l->set_level(spdlog::level::debug);
        return l;
    }();
    return logger;
}
}  // namespace

std::string_view ToString(LogLevel level) noexcept {
    return level == LogLevel::Debug ? "debug" : "error";
}

Log::Log() = default;

void Log::Debug(std::string_view text) { Write(LogLevel::Debug, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    if (printing_ && level >= printLevel_) {
        auto logger = StderrLogger();
        if (level == LogLevel::Error)
            logger->error("{}", text);
        else
            logger->debug("{}", text);
    }
    for (auto& l : listeners_) l(level, text);
}

}  // namespace dl
