#pragma once
// Small drawing on pictures in memory, for the multi-camera screenshot: pasting one picture into
// another, shrinking, marks and labels. Everything is clipped to the picture.
#include <cstdint>
#include <glm/vec4.hpp>
#include <string_view>

#include "platform/render/renderer.hpp"

namespace dl::render {
class FontAtlas;
}

namespace dl::app {

// A picture of `width` x `height` in one colour (components 0..1).
[[nodiscard]] render::RgbaImage Blank(int width, int height, glm::vec4 colour);

// Copies `from` into `into` with its top left corner at (x, y).
void Paste(render::RgbaImage& into, const render::RgbaImage& from, int x, int y);

// `from` shrunk (or stretched) to `width` x `height`, each pixel the mean of those it covers.
[[nodiscard]] render::RgbaImage Resized(const render::RgbaImage& from, int width, int height);

// Blends `colour` (its alpha says how much) over the rectangle [x0, x1) x [y0, y1).
void FillRect(render::RgbaImage& image, int x0, int y0, int x1, int y1, glm::vec4 colour);

// Writes `text` with its top left corner at (x, y) on a dark plate; nothing without a font.
void Caption(render::RgbaImage& image, const render::FontAtlas* font, std::string_view text, int x,
             int y);

}  // namespace dl::app
