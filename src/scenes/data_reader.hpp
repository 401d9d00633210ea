#pragma once
// Reading the scene data files: one JSON object per file, every field checked once at start-up.
// Errors name the file, the field and what was expected; unknown fields are errors too, so a typo
// never silently falls back to a default. Every number has a range: a value a person could mean
// but the game cannot play (a negative speed, a segment a billion units long) is refused with the
// rest, and what the file holds is quoted only as a short excerpt.
#include <array>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dl::data {

class DataError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A data file larger than this, or nested deeper, is refused before anything is read from it.
inline constexpr std::uintmax_t kMaxDataFileBytes = 1 << 20;
inline constexpr int kMaxDataDepth = 32;

// Reads and parses a JSON file; throws DataError naming the file on failure: not a regular file,
// too large, too deeply nested, not JSON, or a number too large for a double.
[[nodiscard]] nlohmann::json LoadJsonFile(const std::filesystem::path& path);
[[nodiscard]] nlohmann::json ParseJsonText(std::string_view text, const std::string& file);

// The values a number field takes: from `min` to `max`, `min` itself excluded when `aboveMin`.
// `what` names the value in the error line ("a number" unless given).
struct Range {
    double min = 0.0;
    double max = 0.0;
    bool aboveMin = false;
    const char* what = nullptr;

    [[nodiscard]] bool Contains(double v) const noexcept {
        return (aboveMin ? v > min : v >= min) && v <= max;
    }
    // "from 0 to 90", "above 0, up to 100".
    [[nodiscard]] std::string Bounds() const;
    // "a number from 0 to 90", "a whole number above 0, up to 100".
    [[nodiscard]] std::string Describe(bool whole) const;
};
[[nodiscard]] constexpr Range Between(double min, double max) { return {min, max}; }
// Above zero: lengths, speeds, sizes.
[[nodiscard]] constexpr Range Positive(double max) { return {0.0, max, true}; }

// One JSON object being read; `where` is "file: path.to.object".
class ObjectReader {
  public:
    ObjectReader(const nlohmann::json& object, std::string file, std::string path);

    // Each reader leaves `out` as it is when the field is absent (the default stays). Numbers
    // must be finite and in `range`; whole numbers are checked before they are narrowed.
    void Optional(std::string_view field, float& out, Range range);
    void Optional(std::string_view field, int& out, Range range);
    void Optional(std::string_view field, bool& out);
    void Optional(std::string_view field, std::string& out);
    template <std::size_t N>
    void Optional(std::string_view field, std::array<float, N>& out, Range range) {
        const nlohmann::json* v = Take(field);
        if (!v) return;
        const std::string expected =
            "an array of " + std::to_string(N) + " numbers, each " + range.Bounds();
        if (!v->is_array() || v->size() != N) Fail(field, expected);
        std::array<float, N> read{};
        for (std::size_t i = 0; i < N; ++i) {
            if (!ReadFloat((*v)[i], range, read[i])) Fail(field, expected);
        }
        out = read;
    }
    // A nested object; throws if present and not an object. Null when absent.
    [[nodiscard]] const nlohmann::json* Object(std::string_view field);
    [[nodiscard]] const nlohmann::json* Array(std::string_view field);
    [[nodiscard]] bool Has(std::string_view field) const { return object_.contains(field); }

    // Throws for fields that nobody read.
    void Finish() const;

    // Throws "file: path.field: expected …, got <excerpt of the value>".
    [[noreturn]] void Fail(std::string_view field, std::string_view expected) const;
    [[nodiscard]] const std::string& file() const noexcept { return file_; }
    [[nodiscard]] std::string PathOf(std::string_view field) const;

  private:
    const nlohmann::json* Take(std::string_view field);
    [[nodiscard]] static bool ReadFloat(const nlohmann::json& v, Range range, float& out);

    const nlohmann::json& object_;
    std::string file_;
    std::string path_;
    std::set<std::string, std::less<>> used_;
};

// A value of the file as it may appear in an error line: its JSON text, short and printable.
[[nodiscard]] std::string Quote(const nlohmann::json& value);

}  // namespace dl::data
