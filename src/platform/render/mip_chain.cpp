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
    for (int y = 0; y < level.height; ++y) {
        const int y0 = 2 * y, y1 = std::min(2 * y + 1, height - 1);
        for (int x = 0; x < level.width; ++x) {
            const int x0 = 2 * x, x1 = std::min(2 * x + 1, width - 1);
            int sum = 0, count = 0;
            for (int sy = y0; sy <= y1; ++sy) {
                for (int sx = x0; sx <= x1; ++sx) {
                    sum += above[static_cast<std::size_t>(sy) * static_cast<std::size_t>(width) +
                                 static_cast<std::size_t>(sx)];
                    ++count;
                }
            }
            level.texels[static_cast<std::size_t>(y) * static_cast<std::size_t>(level.width) +
                         static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>((sum + count / 2) / count);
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
