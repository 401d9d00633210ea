/*
 * Turns a JSON file into checked values and reports bad input as a DataError that names the file.
 * LoadJsonFile checks the path and the size, then hands the bytes to ParseJsonText, and an
 * ObjectReader wraps one object of the result. Its typed reads go through Take, which records the
 * field as used; Finish throws for a key not recorded, so it has to come after the reads. The
 * reader holds a reference to the object, so the parsed document must outlive it.
 */
#include "scenes/data_reader.hpp"

#include <cmath>
#include <limits>
#include <system_error>

#include "platform/excerpt.hpp"
#include "platform/file_bytes.hpp"
#include "platform/number_text.hpp"

namespace dl::data {

namespace {

namespace fs = std::filesystem;

// Thrown from the parser's callback: the depth check stops the parse as soon as it is passed,
// before anything deeper is built.
struct TooDeep {};

std::string Number(double v) {
    // Whole numbers as they are written in a file: 1000000000, not 1e+09.
    if (v == std::trunc(v) && std::abs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    // Fractions, magnitudes from 1e15 up, infinities and NaN end here; the size test above also
    // keeps the cast to long long in range.
    return ShortestText(v);
}

}  // namespace

// An array of 8 is still dumped, one of 9 becomes "an array of 9 values". Only the top level is
// counted, so a short array of long strings is dumped in full before Excerpt gets it.
std::string Quote(const nlohmann::json& value) {
    // Only a short value is written out whole; a big array or object is named by its size.
    if (value.is_array() && value.size() > 8)
        return "an array of " + std::to_string(value.size()) + " values";
    if (value.is_object() && value.size() > 4)
        return "an object of " + std::to_string(value.size()) + " fields";
    // Invalid UTF-8 is replaced because the default handler would throw while the error message is
    // being built.
    return Excerpt(value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
}

nlohmann::json ParseJsonText(std::string_view text, const std::string& file) {
    try {
        return nlohmann::json::parse(text,
                                     [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
                                         // The top-level value has depth 0, so a value at depth 32
                                         // passes and one at 33 stops the parse.
                                         if (depth > kMaxDataDepth) throw TooDeep{};
                                         // Returning false would drop the value from the result.
                                         return true;
                                     });
    } catch (const TooDeep&) {
        throw DataError(file + ": nested more than " + std::to_string(kMaxDataDepth) +
                        " levels deep");
    } catch (const nlohmann::json::out_of_range& e) {
        // 1e400 and the like: a number no double holds.
        throw DataError(file + ": a number is out of range (" + Excerpt(e.what(), 120) + ")");
    } catch (const nlohmann::json::exception& e) {
        // out_of_range derives from this type, so its handler must stay above this one.
        throw DataError(file + ": not valid JSON (" + Excerpt(e.what(), 120) + ")");
    }
}

nlohmann::json LoadJsonFile(const fs::path& path) {
    const std::string file = path.string();
    std::error_code ec;
    // With `ec` a failure shows in the returned type instead of being thrown, and the exists test
    // below refuses it. Links are followed, so a link to a regular file passes.
    const fs::file_status st = fs::status(path, ec);
    if (!fs::exists(st)) throw DataError(file + ": cannot be read (no such file)");
    if (!fs::is_regular_file(st)) throw DataError(file + ": cannot be read (not a regular file)");
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) throw DataError(file + ": cannot be read (" + ec.message() + ")");
    // The limit itself is allowed: 1048576 bytes pass, 1048577 do not.
    if (size > kMaxDataFileBytes)
        throw DataError(file + ": " + std::to_string(size) + " bytes, more than the " +
                        std::to_string(kMaxDataFileBytes) + " a data file may have");
    // A file that grows while it is read is cut at the size checked above.
    const std::optional<std::string> text = ReadFileBytes(path, static_cast<std::size_t>(size));
    if (!text) throw DataError(file + ": cannot be read");
    return ParseJsonText(*text, file);
}

std::string Range::Bounds() const {
    if (aboveMin) return "above " + Number(min) + ", up to " + Number(max);
    return "from " + Number(min) + " to " + Number(max);
}

std::string Range::Describe(bool whole) const {
    // When `what` is set it replaces both wordings, and `whole` changes nothing.
    return std::string(what ? what : (whole ? "a whole number" : "a number")) + " " + Bounds();
}

ObjectReader::ObjectReader(const nlohmann::json& object, std::string file, std::string path)
    : object_(object), file_(std::move(file)), path_(std::move(path)) {
    if (!object_.is_object())
        throw DataError(file_ + ": " + (path_.empty() ? "top level" : path_) +
                        ": expected an object, got " + Quote(object_));
}

std::string ObjectReader::PathOf(std::string_view field) const {
    return path_.empty() ? std::string(field) : path_ + "." + std::string(field);
}

void ObjectReader::Fail(std::string_view field, std::string_view expected) const {
    std::string got;
    // An absent field has no value to quote, so the message then ends after what was expected.
    if (auto it = object_.find(field); it != object_.end()) got = ", got " + Quote(*it);
    throw DataError(file_ + ": " + PathOf(field) + ": expected " + std::string(expected) + got);
}

const nlohmann::json* ObjectReader::Take(std::string_view field) {
    auto it = object_.find(field);
    if (it == object_.end()) return nullptr;
    // Marked before its type is checked. A JSON null counts as present, so it fails the type check
    // instead of keeping the default.
    used_.insert(std::string(field));
    return &*it;
}

bool ObjectReader::ReadFloat(const nlohmann::json& v, Range range, float& out) {
    // Whole numbers are accepted as well as fractions; `out` is written only on success.
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // The range's ends are floats' too, so a value inside it stays finite as a float.
    if (!std::isfinite(d) || !range.Contains(d)) return false;
    out = static_cast<float>(d);
    return true;
}

void ObjectReader::Optional(std::string_view field, float& out, Range range) {
    if (const auto* v = Take(field)) {
        if (!ReadFloat(*v, range, out)) Fail(field, range.Describe(false));
    }
}

void ObjectReader::Optional(std::string_view field, bool& out) {
    if (const auto* v = Take(field)) {
        if (!v->is_boolean()) Fail(field, "true or false");
        out = v->get<bool>();
    }
}

void ObjectReader::Optional(std::string_view field, int& out, Range range) {
    const auto* v = Take(field);
    if (!v) return;
    // 3.0 is refused here, since the parser stores it as a floating-point number.
    if (!v->is_number_integer()) Fail(field, range.Describe(true));
    // Compared as read, at 64 bits: a value past the int range must not wrap into the range.
    bool inRange = false;
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        // The first test keeps the 64-bit signed read below from wrapping. With a range of 0 to
        // 10, 4294967301 fails here, though cut to 32 bits it would be 5.
        inRange = u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) &&
                  range.Contains(static_cast<double>(u));
    } else {
        inRange = range.Contains(static_cast<double>(v->get<std::int64_t>()));
    }
    if (!inRange) Fail(field, range.Describe(true));
    // The cast keeps the value only if the caller's range lies within int.
    out = static_cast<int>(v->get<std::int64_t>());
}

void ObjectReader::Optional(std::string_view field, std::string& out) {
    if (const auto* v = Take(field)) {
        if (!v->is_string()) Fail(field, "a string");
        out = v->get<std::string>();
    }
}

const nlohmann::json* ObjectReader::Object(std::string_view field) {
    const auto* v = Take(field);
    if (v && !v->is_object()) Fail(field, "an object");
    return v;
}

const nlohmann::json* ObjectReader::Array(std::string_view field) {
    const auto* v = Take(field);
    if (v && !v->is_array()) Fail(field, "an array");
    return v;
}

void ObjectReader::Finish() const {
    for (auto it = object_.begin(); it != object_.end(); ++it) {
        // Has does not mark a field, so one that was only tested for is reported too. Keys inside
        // nested objects are not looked at; they need a reader and a Finish of their own.
        if (!used_.contains(it.key()))
            throw DataError(file_ + ": " + PathOf(Excerpt(it.key())) + ": unknown field");
    }
}

}  // namespace dl::data
