#include "platform/number_text.hpp"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace dl {

#if defined(__cpp_lib_to_chars)

namespace {
template <class T>
std::optional<T> Parse(std::string_view text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}
}  // namespace

std::optional<double> ParseDouble(std::string_view text) { return Parse<double>(text); }
std::optional<float> ParseFloat(std::string_view text) { return Parse<float>(text); }

std::string ShortestText(float value) {
    char text[64] = {};
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, ec == std::errc{} ? end : text);
}

#else

namespace {
// strtod takes more than from_chars does: leading space, a '+', hexadecimal. Those are refused
// first, so that a script reads the same on every build.
bool FromCharsForm(std::string_view text) {
    if (text.empty()) return false;
    std::string_view digits = text.front() == '-' ? text.substr(1) : text;
    if (digits.empty() || digits.front() == '+' || digits.front() == '-') return false;
    if (std::isspace(static_cast<unsigned char>(digits.front()))) return false;
    return !(digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'));
}

template <class T, class Convert>
std::optional<T> Parse(std::string_view text, Convert convert) {
    if (!FromCharsForm(text)) return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    const T value = convert(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    return value;
}
}  // namespace

std::optional<double> ParseDouble(std::string_view text) {
    return Parse<double>(text, [](const char* s, char** e) { return std::strtod(s, e); });
}
std::optional<float> ParseFloat(std::string_view text) {
    return Parse<float>(text, [](const char* s, char** e) { return std::strtof(s, e); });
}

std::string ShortestText(float value) {
    char text[64] = {};
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        const float back = std::strtof(text, nullptr);
        if (std::memcmp(&back, &value, sizeof back) == 0 || value != value) break;
    }
    return text;
}

#endif

}  // namespace dl
