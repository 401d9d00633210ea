#pragma once
// Display names as players choose them: checked once here, stored as data, escaped on output (JSON
// escapes them; the game draws them as plain text).
#include <optional>
#include <string>
#include <string_view>

namespace dl::server {

// Empty when `name` may be shown; otherwise why not, for the client.
[[nodiscard]] std::optional<std::string> CheckName(std::string_view name, int maxCodePoints);

}  // namespace dl::server
