#pragma once
// stb_truetype trusts a font file: it reads wherever the file's offsets point. A font given with
// --font comes from outside, so before stb sees it, every offset and count stb will follow is
// checked against the file: the table directory, the tables it reads (cmap, head, hhea, hmtx,
// loca, glyf, maxp), the character map for the characters the atlas bakes, and the outlines of
// those characters' glyphs (and of the glyphs they are made of).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace dl::render {

// A font file is refused above this size; the largest fonts in common use are far smaller.
inline constexpr std::uintmax_t kMaxFontBytes = 64u << 20;

// The characters the atlas bakes, and the ones the check follows: printable ASCII and Latin-1.
inline constexpr char32_t kFontAsciiFirst = 32, kFontAsciiLast = 126, kFontLatinFirst = 160,
                          kFontLatinLast = 255;

// Why stb_truetype must not be handed `font` (one short line), or nullopt when it may: a TrueType
// font (or the first font of a collection) that stb reads only within the file.
[[nodiscard]] std::optional<std::string> CheckTrueType(std::span<const std::uint8_t> font);

}  // namespace dl::render
