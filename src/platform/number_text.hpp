#pragma once
// Numbers read from and written to text the same way on every toolchain: std::from_chars and
// std::to_chars where the standard library has them for floating point, the C library (in the "C"
// locale the game never leaves) where it has not, as on the web.
#include <optional>
#include <string>
#include <string_view>

namespace dl {

// The whole text as a number in from_chars' form (no leading space or '+'); nullopt otherwise.
[[nodiscard]] std::optional<double> ParseDouble(std::string_view text);
[[nodiscard]] std::optional<float> ParseFloat(std::string_view text);
// The shortest text that reads back as the same number.
[[nodiscard]] std::string ShortestText(float value);
[[nodiscard]] std::string ShortestText(double value);

}  // namespace dl
