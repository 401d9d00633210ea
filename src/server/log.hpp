#pragma once
// Structured logs: one JSON object a line on stderr (time, level, message, and fields), for
// journald or any log shipper.
#include <nlohmann/json.hpp>
#include <string_view>

namespace dl::server {

void LogLine(std::string_view level, std::string_view message,
             nlohmann::json fields = nlohmann::json::object());

}  // namespace dl::server
