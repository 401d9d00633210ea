#include "server/names.hpp"

#include <cstdint>

namespace dl::server {

namespace {

// One UTF-8 code point from `text` at `at`, or -1 where the bytes are not well-formed UTF-8
// (overlong forms and surrogates included).
std::int32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    std::int32_t point = 0;
    std::int32_t least = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, point = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, point = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, point = lead & 0x07, least = 0x10000;
    } else {
        return -1;
    }
    if (at + length > text.size()) return -1;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return -1;
        point = (point << 6) | (byte(at + i) & 0x3F);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return -1;
    at += length;
    return point;
}

// What a name may hold: letters and digits of any script, and a few joiners. Controls, markup,
// quotes, and the invisible or direction-changing characters that let one name pose as another
// are refused.
bool Allowed(std::int32_t point) {
    if (point < 0x80) {
        const char c = static_cast<char>(point);
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == ' ' || c == '_' || c == '-' || c == '.';
    }
    if (point < 0xA0) return false;                        // C1 controls
    if (point == 0xAD) return false;                       // soft hyphen
    if (point >= 0x2000 && point <= 0x206F) return false;  // spaces, joiners, bidi marks
    if (point == 0xFEFF || (point >= 0xFFF0 && point <= 0xFFFF)) return false;
    if (point >= 0xE000 && point <= 0xF8FF) return false;  // private use
    if (point >= 0xE0000) return false;                    // tags, private use planes
    return true;
}

}  // namespace

std::optional<std::string> CheckName(std::string_view name, int maxCodePoints) {
    if (name.empty()) return "the name is empty";
    if (name.front() == ' ' || name.back() == ' ') return "the name starts or ends with a space";
    int count = 0;
    std::int32_t previous = 0;
    for (std::size_t at = 0; at < name.size();) {
        const std::int32_t point = NextCodePoint(name, at);
        if (point < 0) return "the name is not UTF-8";
        if (!Allowed(point)) return "the name holds a character that is not allowed";
        if (point == ' ' && previous == ' ') return "the name holds two spaces in a row";
        previous = point;
        if (++count > maxCodePoints) {
            return "the name is longer than " + std::to_string(maxCodePoints) + " characters";
        }
    }
    return std::nullopt;
}

}  // namespace dl::server
