#pragma once
// Whole files, words and lines, and lines for the terminal, on the C library rather than
// iostreams: the browser's download then carries no stream or locale library.
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace dl {

// A C library file that closes itself.
struct FileCloser {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// The file's first `size` bytes; nothing when it cannot be opened or holds fewer.
[[nodiscard]] std::optional<std::string> ReadFileBytes(const std::filesystem::path& path,
                                                       std::size_t size);
// The whole file, read in blocks until past `limit` bytes (so that a caller sees it was longer);
// nothing when it cannot be opened or read.
[[nodiscard]] std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                                       std::size_t limit = std::string::npos - 1);
// Writes `bytes` as the whole file (made or emptied first); false when any of it failed.
[[nodiscard]] bool WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

// The words of `text` between white space (space, tab, new line, carriage return, vertical tab,
// form feed).
[[nodiscard]] std::vector<std::string> SplitWords(std::string_view text);
// The lines of `text` without their '\n'; a last line without one counts, an empty end does not.
[[nodiscard]] std::vector<std::string_view> SplitLines(std::string_view text);

// Appends a number as a stream writes it by default: integers in full, others in at most six
// significant digits ("%g").
void AppendNumber(std::string& to, double value);

namespace detail {
inline void Append(std::string& to, std::string_view s) { to += s; }
inline void Append(std::string& to, const char* s) { to += s; }
inline void Append(std::string& to, const std::string& s) { to += s; }
inline void Append(std::string& to, char c) { to += c; }
template <class Number>
requires std::is_arithmetic_v<Number>
void Append(std::string& to, Number n) {
    if constexpr (std::is_integral_v<Number>) {
        to += std::to_string(n);
    } else {
        AppendNumber(to, static_cast<double>(n));
    }
}
void WriteError(const std::string& text);
}  // namespace detail

// Writes the parts, one after another, to the standard error.
template <class... Parts>
void TellError(const Parts&... parts) {
    std::string text;
    (detail::Append(text, parts), ...);
    detail::WriteError(text);
}

}  // namespace dl
