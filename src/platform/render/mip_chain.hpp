#pragma once
// The mip levels of a one-byte-per-texel image, made on the CPU: a software GL driver makes them
// with its blitter, whose shaders it compiles the first time (45 ms of a 115 ms start), while a
// box filter over the glyph atlas takes about a millisecond.
#include <cstdint>
#include <vector>

namespace dl::render {

struct MipLevel {
    int width = 0, height = 0;
    std::vector<std::uint8_t> texels;  // rows of `width`, top row first
};

// Levels 1, 2, … down to 1 × 1, each half the one above (rounded down, at least 1); a texel is the
// rounded mean of the 2 × 2 block above it (of what is left of it at an odd edge). Nothing for an
// empty image or one whose size does not match its texels.
[[nodiscard]] std::vector<MipLevel> HalvedLevels(const std::vector<std::uint8_t>& texels, int width,
                                                 int height);

}  // namespace dl::render
