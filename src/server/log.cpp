/*
 * Adds the time, level and message to its own copy of the fields, then writes the line under a
 * lock.
 */
#include "server/log.hpp"

#include <chrono>
#include <cstdio>
#include <mutex>

namespace dl::server {

void LogLine(std::string_view level, std::string_view message, nlohmann::json fields) {
    static std::mutex mutex;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    fields["ts"] = std::chrono::duration<double>(now).count();
    fields["level"] = level;
    fields["msg"] = message;
    // Bytes that are not UTF-8 are replaced, since a strict dump would throw.
    const std::string line =
        fields.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::lock_guard lock(mutex);
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace dl::server
