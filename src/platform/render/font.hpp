#pragma once
// Text: a glyph atlas baked from a TrueType file with stb_truetype, and the layout of a string into
// glyph quads in reference units. Layout is pure arithmetic over the atlas's metrics, so it is
// tested without a display; the renderer only uploads the atlas bitmap and draws the quads.
#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui.hpp"

namespace dl::render {

struct GlyphQuad {
    glm::vec2 min{0.0f}, max{0.0f};      // reference units, y up, relative to the text box centre
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};  // atlas coordinates, v down
};

class FontAtlas {
  public:
    // Where the font is looked for when no path is given.
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // Bakes printable ASCII and Latin-1 at `pixelHeight`; nullopt (and the reason) when the file
    // cannot be read or is not a font.
    // The file must be a regular one of at most kMaxFontBytes (font_check.hpp).
    static std::optional<FontAtlas> Load(const std::filesystem::path& path, float pixelHeight,
                                         std::string* why);
    // The same from the file's bytes, checked (CheckTrueType) before stb_truetype reads them.
    static std::optional<FontAtlas> FromBytes(std::vector<unsigned char> ttf, float pixelHeight,
                                              std::string* why);

    [[nodiscard]] int width() const noexcept { return width_; }
    [[nodiscard]] int height() const noexcept { return height_; }
    // One byte of coverage per texel. The last row's first texel is fully covered, so solid
    // shapes can share the atlas texture (see whiteUv).
    [[nodiscard]] const std::vector<std::uint8_t>& bitmap() const noexcept { return bitmap_; }
    [[nodiscard]] glm::vec2 whiteUv() const noexcept;
    [[nodiscard]] float pixelHeight() const noexcept { return pixelHeight_; }
    [[nodiscard]] float ascent() const noexcept { return ascent_; }    // pixels above the baseline
    [[nodiscard]] float descent() const noexcept { return descent_; }  // pixels below, positive
    [[nodiscard]] float lineHeight() const noexcept { return ascent_ + descent_ + lineGap_; }

    struct Glyph {
        std::uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;    // atlas rectangle
        float xoff = 0, yoff = 0, xoff2 = 0, yoff2 = 0;  // quad relative to the pen, pixels, y down
        float advance = 0;
    };
    // The glyph for a code point, or the replacement '?' when the atlas does not have it.
    [[nodiscard]] const Glyph& GlyphFor(char32_t codepoint) const;
    [[nodiscard]] bool Has(char32_t codepoint) const;

  private:
    int width_ = 0, height_ = 0;
    float pixelHeight_ = 0, ascent_ = 0, descent_ = 0, lineGap_ = 0;
    std::vector<std::uint8_t> bitmap_;
    std::vector<Glyph> glyphs_;  // ASCII 32..126 then Latin-1 160..255
};

// Decodes UTF-8; invalid bytes become U+FFFD.
[[nodiscard]] std::u32string DecodeUtf8(std::string_view text);

// Lays out `text` (lines split at '\n') at `fontSize` reference units, aligned within a box of
// `boxSize` centred on the origin and centred vertically. Spaces advance the pen without a quad.
void LayoutText(const FontAtlas& atlas, std::string_view text, float fontSize, TextAlign align,
                glm::vec2 boxSize, std::vector<GlyphQuad>& out);

// The width of the widest line, in reference units.
[[nodiscard]] float MeasureText(const FontAtlas& atlas, std::string_view text, float fontSize);

}  // namespace dl::render
