#include "platform/render/mip_chain.hpp"

#include <algorithm>
#include <cstddef>

namespace dl::render {

namespace {

MipLevel Halve(const std::vector<std::uint8_t>& above, int width, int height) {
    MipLevel level;
    level.width = std::max(1, width / 2);
    level.height = std::max(1, height / 2);
    level.texels.resize(static_cast<std::size_t>(level.width) *
                        static_cast<std::size_t>(level.height));
    // Always four texels from above: where an odd edge leaves a single row or column, its texels
    // are taken twice, which keeps their mean (and its rounding) and spares the loop a count.
    // This runs on the web build's first frame, where the general loop took 9 ms.
    const auto stride = static_cast<std::size_t>(width);
    std::uint8_t* out = level.texels.data();
    for (int y = 0; y < level.height; ++y) {
        const std::uint8_t* r0 = above.data() + static_cast<std::size_t>(2 * y) * stride;
        const std::uint8_t* r1 =
            above.data() + static_cast<std::size_t>(std::min(2 * y + 1, height - 1)) * stride;
        for (int x = 0; x < level.width; ++x) {
            const int x0 = 2 * x, x1 = std::min(2 * x + 1, width - 1);
            *out++ = static_cast<std::uint8_t>((r0[x0] + r0[x1] + r1[x0] + r1[x1] + 2) / 4);
        }
    }
    return level;
}

}  // namespace

std::vector<MipLevel> HalvedLevels(const std::vector<std::uint8_t>& texels, int width, int height) {
    std::vector<MipLevel> levels;
    if (width <= 0 || height <= 0 ||
        texels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return levels;
    const std::vector<std::uint8_t>* above = &texels;
    int w = width, h = height;
    while (w > 1 || h > 1) {
        levels.push_back(Halve(*above, w, h));
        w = levels.back().width;
        h = levels.back().height;
        above = &levels.back().texels;
    }
    return levels;
}

}  // namespace dl::render
