#pragma once
// Reading the scene data files: one JSON object per file, every field checked once at start-up.
// Errors name the file, the field and what was expected; unknown fields are errors too, so a typo
// never silently falls back to a default.
#include <array>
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

// Reads and parses a JSON file; throws DataError naming the file on failure.
[[nodiscard]] nlohmann::json LoadJsonFile(const std::filesystem::path& path);

// One JSON object being read; `where` is "file: path.to.object".
class ObjectReader {
  public:
    ObjectReader(const nlohmann::json& object, std::string file, std::string path);

    // Each reader leaves `out` as it is when the field is absent (the default stays).
    void Optional(std::string_view field, float& out);
    void Optional(std::string_view field, bool& out);
    void Optional(std::string_view field, int& out);
    void Optional(std::string_view field, std::string& out);
    template <std::size_t N>
    void Optional(std::string_view field, std::array<float, N>& out) {
        const nlohmann::json* v = Take(field);
        if (!v) return;
        if (!v->is_array() || v->size() != N)
            Fail(field, "an array of " + std::to_string(N) + " numbers");
        for (std::size_t i = 0; i < N; ++i) {
            if (!(*v)[i].is_number()) Fail(field, "an array of " + std::to_string(N) + " numbers");
            out[i] = (*v)[i].get<float>();
        }
    }
    // A nested object; throws if present and not an object. Null when absent.
    [[nodiscard]] const nlohmann::json* Object(std::string_view field);
    [[nodiscard]] const nlohmann::json* Array(std::string_view field);
    [[nodiscard]] bool Has(std::string_view field) const { return object_.contains(field); }

    // Throws for fields that nobody read.
    void Finish() const;

    [[noreturn]] void Fail(std::string_view field, std::string_view expected) const;
    [[nodiscard]] const std::string& file() const noexcept { return file_; }
    [[nodiscard]] std::string PathOf(std::string_view field) const;

  private:
    const nlohmann::json* Take(std::string_view field);

    const nlohmann::json& object_;
    std::string file_;
    std::string path_;
    std::set<std::string, std::less<>> used_;
};

}  // namespace dl::data
