/*
 * Reads and writes files through C file handles, cuts text into words or lines, and formats
 * numbers and error text. A failed open, read or write comes back as an empty optional or false.
 * The readers leave closing to UniqueFile; the writer closes by hand, since the close can itself
 * report a failure.
 */
#include "platform/file_bytes.hpp"

#include <cstdio>

namespace dl {

namespace {
bool IsSpace(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
}  // namespace

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::size_t size) {
    const UniqueFile f(std::fopen(path.c_str(), "rb"));
    if (!f) return std::nullopt;
    std::string bytes(size, '\0');
    // A short read gives nothing rather than a partial string. With a size of 0 the read is
    // skipped, so the file only has to open.
    if (size > 0 && std::fread(bytes.data(), 1, size, f.get()) != size) return std::nullopt;
    return bytes;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::size_t limit) {
    const UniqueFile f(std::fopen(path.c_str(), "rb"));
    if (!f) return std::nullopt;
    std::string bytes;
    char block[16384];
    // The limit is checked between blocks, so the result can pass it by up to one block: with
    // 20000 the loop reads 16384 bytes, then 32768, and stops.
    while (bytes.size() <= limit) {
        const std::size_t n = std::fread(block, 1, sizeof block, f.get());
        bytes.append(block, n);
        if (n < sizeof block) break;
    }
    if (std::ferror(f.get())) return std::nullopt;
    return bytes;
}

bool WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written =
        std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
    // fclose stands first so that the file is closed even when the write failed.
    return std::fclose(f) == 0 && written;
}

std::vector<std::string> SplitWords(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !IsSpace(text[i])) ++i;
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        // The views point into `text`, which must outlive them. Empty lines are kept: "a\n\nb"
        // gives "a", "" and "b".
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void AppendNumber(std::string& to, double value) {
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%g", value);
    if (n > 0) to.append(text, static_cast<std::size_t>(n));
}

namespace detail {
void WriteError(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}
}  // namespace detail

}  // namespace dl
