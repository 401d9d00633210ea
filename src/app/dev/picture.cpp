/*
 * Works directly on RGBA bytes, four to a pixel, with rows stored from the top and no padding
 * between them. At and Blend check no bounds, so each function that calls them must first limit
 * its coordinates to the picture. Blank makes the buffer that Resized fills, and Caption lays its
 * plate with FillRect before blending the glyphs over it.
 */
#include "app/dev/picture.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/font.hpp"

namespace dl::app {

namespace {

std::uint8_t Byte(float v) {
    // Clamping comes first so that the rounded value fits a byte; 0.16 becomes 40.8 and is stored
    // as 41.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

std::uint8_t* At(render::RgbaImage& image, int x, int y) {
    return image.pixels.data() +
           (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
            static_cast<std::size_t>(x)) *
               4;
}

void Blend(std::uint8_t* p, glm::vec4 colour, float alpha) {
    for (int c = 0; c < 3; ++c) {
        // Moves each channel part of the way to the colour: white at 0.45 over 41 gives 41 + 214 *
        // 0.45, stored as 137.
        const float under = static_cast<float>(p[c]) / 255.0f;
        p[c] = Byte(under + (colour[c] - under) * alpha);
    }
    // The result is opaque whatever alpha was there before.
    p[3] = 255;
}

}  // namespace

render::RgbaImage Blank(int width, int height, glm::vec4 colour) {
    render::RgbaImage image;
    // A negative size becomes 0 and gives an empty picture; cast to size_t unclamped, it would ask
    // for a huge buffer.
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    image.pixels.resize(static_cast<std::size_t>(image.width) *
                        static_cast<std::size_t>(image.height) * 4);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        for (int c = 0; c < 4; ++c) image.pixels[i + static_cast<std::size_t>(c)] = Byte(colour[c]);
    }
    return image;
}

void Paste(render::RgbaImage& into, const render::RgbaImage& from, int x, int y) {
    const int x0 = std::max(x, 0), x1 = std::min(x + from.width, into.width);
    // Without this, a picture wholly off to one side would give a negative width, which the cast
    // below turns into a huge count.
    if (x0 >= x1) return;
    for (int row = std::max(y, 0); row < std::min(y + from.height, into.height); ++row) {
        // Skips what was clipped: with x = -10, x0 is 0 and copying starts 10 pixels into the
        // source row.
        const std::uint8_t* src =
            from.pixels.data() + (static_cast<std::size_t>(row - y) * from.width + (x0 - x)) * 4;
        std::copy(src, src + static_cast<std::size_t>(x1 - x0) * 4, At(into, x0, row));
    }
}

render::RgbaImage Resized(const render::RgbaImage& from, int width, int height) {
    render::RgbaImage out = Blank(width, height, {0, 0, 0, 1});
    if (from.width <= 0 || from.height <= 0 || width <= 0 || height <= 0) return out;
    const double sx = static_cast<double>(from.width) / width;
    const double sy = static_cast<double>(from.height) / height;
    for (int y = 0; y < height; ++y) {
        const int y0 = static_cast<int>(y * sy);
        // Takes at least one source row, which matters when stretching. Halving 1024 rows to 512
        // makes sy 2, so row 3 averages source rows 6 and 7.
        const int y1 = std::max(y0 + 1, static_cast<int>((y + 1) * sy));
        for (int x = 0; x < width; ++x) {
            const int x0 = static_cast<int>(x * sx);
            const int x1 = std::max(x0 + 1, static_cast<int>((x + 1) * sx));
            unsigned sum[4] = {0, 0, 0, 0};
            unsigned n = 0;
            for (int v = y0; v < std::min(y1, from.height); ++v) {
                for (int u = x0; u < std::min(x1, from.width); ++u) {
                    const std::uint8_t* p =
                        from.pixels.data() + (static_cast<std::size_t>(v) * from.width + u) * 4;
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                    ++n;
                }
            }
            std::uint8_t* q = At(out, x, y);
            // The division rounds down, and the lower bound of 1 keeps an empty block from
            // dividing by zero.
            for (int c = 0; c < 4; ++c) q[c] = static_cast<std::uint8_t>(sum[c] / std::max(n, 1u));
        }
    }
    return out;
}

void FillRect(render::RgbaImage& image, int x0, int y0, int x1, int y1, glm::vec4 colour) {
    // A rectangle that is reversed or wholly outside ends with its start at or past its end, so
    // the loops do nothing.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, image.width);
    y1 = std::min(y1, image.height);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) Blend(At(image, x, y), colour, colour.a);
    }
}

void Caption(render::RgbaImage& image, const render::FontAtlas* font, std::string_view text, int x,
             int y) {
    if (!font || text.empty()) return;
    const std::u32string chars = render::DecodeUtf8(text);
    float width = 0.0f;
    // The text is measured before anything is drawn, because the plate has to lie under the
    // glyphs.
    for (char32_t c : chars) width += font->GlyphFor(c).advance;
    const int pad = 4;
    const int lineHeight = static_cast<int>(std::ceil(font->ascent() + font->descent()));
    FillRect(image, x, y, x + static_cast<int>(width) + 2 * pad, y + lineHeight + 2 * pad,
             {0.0f, 0.0f, 0.0f, 0.65f});
    float pen = static_cast<float>(x + pad);
    const float baseline = static_cast<float>(y + pad) + font->ascent();
    const std::vector<std::uint8_t>& coverage = font->bitmap();
    for (char32_t c : chars) {
        const render::FontAtlas::Glyph& g = font->GlyphFor(c);
        // Only the drawing position is rounded; the pen keeps its fraction, so rounding errors do
        // not add up along the line.
        const int gx = static_cast<int>(std::lround(pen + g.xoff));
        const int gy = static_cast<int>(std::lround(baseline + g.yoff));
        for (int v = 0; v < g.y1 - g.y0; ++v) {
            for (int u = 0; u < g.x1 - g.x0; ++u) {
                const int px = gx + u, py = gy + v;
                // Tested for each pixel, so a glyph that crosses the edge is cut there, not
                // dropped.
                if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
                // The glyph's x0 and y0 locate it in the font's shared bitmap. Coverage serves as
                // alpha, so 51 blends in white at 0.2.
                const std::uint8_t a =
                    coverage[static_cast<std::size_t>(g.y0 + v) * font->width() + g.x0 + u];
                if (a) Blend(At(image, px, py), {1, 1, 1, 1}, a / 255.0f);
            }
        }
        pen += g.advance;
    }
}

}  // namespace dl::app
