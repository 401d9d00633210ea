/*
 * Turns each log line into an optional stderr print and a call to every listener. Write and
 * Diagnostic differ only in how they decide whether to print; both pass that decision to Emit,
 * which does the output.
 */
#include "platform/log.hpp"

#ifdef __EMSCRIPTEN__
// The web build leaves spdlog out for size: stderr reaches the browser's console as it is.
#include <cstdio>
#else
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#endif

namespace dl {

#ifndef __EMSCRIPTEN__
namespace {
std::shared_ptr<spdlog::logger> StderrLogger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        // Looks in spdlog's registry first, because creating a second logger under a registered
        // name throws.
        auto l = spdlog::get("dashline");
        if (!l) l = spdlog::stderr_color_mt("dashline");
        // The level is written by Write, so that notices read as such.
        l->set_pattern("dashline: %v");
        // spdlog's default level is info, which would drop debug lines that Emit has already
        // decided to print.
        l->set_level(spdlog::level::debug);
        return l;
    }();
    return logger;
}
}  // namespace
#endif

std::string_view ToString(LogLevel level) noexcept {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Notice:
            return "notice";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

Log::Log() = default;

void Log::Debug(std::string_view text) { Write(LogLevel::Debug, text); }
void Log::Notice(std::string_view text) { Write(LogLevel::Notice, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

// Relies on LogLevel being declared from least to most severe.
void Log::Write(LogLevel level, std::string_view text) { Emit(level, text, level >= printLevel_); }

// With the print level at Notice, even an Error passed here stays off stderr.
void Log::Diagnostic(LogLevel level, std::string_view text) {
    Emit(level, text, printLevel_ == LogLevel::Debug);
}

void Log::Emit(LogLevel level, std::string_view text, bool print) {
    if (printing_ && print) {
#ifdef __EMSCRIPTEN__
        const std::string_view name = ToString(level);
        // The explicit lengths are needed because a string_view need not end in a null.
        std::fprintf(stderr, "dashline: %.*s: %.*s\n", static_cast<int>(name.size()), name.data(),
                     static_cast<int>(text.size()), text.data());
#else
        auto logger = StderrLogger();
        const spdlog::level::level_enum as = level == LogLevel::Error    ? spdlog::level::err
                                             : level == LogLevel::Notice ? spdlog::level::info
                                                                         : spdlog::level::debug;
        // The text goes in as an argument, so braces in it are not read as format fields.
        logger->log(as, "{}: {}", ToString(level), text);
#endif
    }
    for (auto& l : listeners_) l(level, text);
}

}  // namespace dl
