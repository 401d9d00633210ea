/*
 * Converts floats and doubles to and from text, in one of two ways picked at compile time by
 * whether the library has floating-point from_chars and to_chars. The fallback screens the text
 * before strtod or strtof sees it, and finds the shortest output by trying more and more digits
 * until one reads back exactly.
 */
#include "platform/number_text.hpp"

#include <algorithm>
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
    // Stopping early is a failure too: "12px" parses as 12 but leaves end at the 'p'.
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}
}  // namespace

std::optional<double> ParseDouble(std::string_view text) { return Parse<double>(text); }
std::optional<float> ParseFloat(std::string_view text) { return Parse<float>(text); }

namespace {
template <class T>
std::string Shortest(T value) {
    char text[64] = {};
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, ec == std::errc{} ? end : text);
}
}  // namespace

std::string ShortestText(float value) { return Shortest(value); }
std::string ShortestText(double value) { return Shortest(value); }

#else

namespace {
// strtod takes more than from_chars does: leading space, a '+', hexadecimal. Those are refused
// first, so that a script reads the same on every build.
bool FromCharsForm(std::string_view text) {
    if (text.empty()) return false;
    std::string_view digits = text.front() == '-' ? text.substr(1) : text;
    // The sign is already off, so "+5" and "-+5" both stop here.
    if (digits.empty() || digits.front() == '+' || digits.front() == '-') return false;
    if (std::isspace(static_cast<unsigned char>(digits.front()))) return false;
    return !(digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'));
}

template <class T, class Convert>
std::optional<T> Parse(std::string_view text, Convert convert) {
    if (!FromCharsForm(text)) return std::nullopt;
    // strtod needs a terminating null, which a string_view does not promise.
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

namespace {
// The fewest significant digits that read back as the same number, in scientific form and in
// plain form with as many digits; like to_chars, the shorter, plain on a tie.
template <class T, class Read>
std::string Shortest(T value, int maxDigits, Read read) {
    const auto v = static_cast<double>(value);
    // NaN differs from itself, and infinity minus infinity is NaN, so only finite values go on to
    // the digit search.
    if (value != value || value - value != T{0}) {
        char special[8] = {};
        std::snprintf(special, sizeof special, "%g", v);
        return special;
    }
    char sci[40] = {};
    int digits = 1;
    // The last count is not tried: 9 digits for a float and 17 for a double always read back. The
    // text is therefore printed again after the loop.
    for (; digits < maxDigits; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, v);
        const T back = read(sci);
        // Comparing bits keeps -0 apart from 0.
        if (std::memcmp(&back, &value, sizeof back) == 0) break;
    }
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, v);
    const int exponent = std::atoi(std::strchr(sci, 'e') + 1);
    // The largest double has 309 digits before the point, and the smallest need about 324 after
    // it.
    char plain[400] = {};
    // Decimals that keep the same significant digits: 0.1f gives "1e-01", so 1 - 1 + 1 = 1 decimal
    // and "0.1" wins; 1e10f gives "10000000000", which loses to "1e+10".
    std::snprintf(plain, sizeof plain, "%.*f", std::max(0, digits - 1 - exponent), v);
    return std::strlen(plain) <= std::strlen(sci) ? plain : sci;
}
}  // namespace

std::string ShortestText(float value) {
    return Shortest(value, 9, [](const char* s) { return std::strtof(s, nullptr); });
}
std::string ShortestText(double value) {
    return Shortest(value, 17, [](const char* s) { return std::strtod(s, nullptr); });
}

#endif

}  // namespace dl
