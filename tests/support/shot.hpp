#pragma once
// A screenshot the window tests look at: its pixels' luma and colour over boxes, rows from the
// top.
#include <stb/stb_image.h>

#include <cmath>
#include <string>
#include <vector>

namespace dl::test {

struct Shot {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;

    explicit Shot(const std::string& path) {
        int channels = 0;
        unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 3);
        if (data) rgb.assign(data, data + static_cast<std::size_t>(w * h * 3));
        stbi_image_free(data);
    }
    [[nodiscard]] bool loaded() const { return !rgb.empty(); }
    // Redness of a pixel: red over the mean of green and blue (negative for blues and greens).
    [[nodiscard]] double Red(int x, int y) const {
        const unsigned char* p = &rgb[static_cast<std::size_t>(3 * (y * w + x))];
        return p[0] - (p[1] + p[2]) / 2.0;
    }
    // Mean redness of the box [x0, x1) x [y0, y1), y from the top.
    [[nodiscard]] double MeanRed(int x0, int x1, int y0, int y1) const {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) sum += Red(x, y);
        return sum / ((x1 - x0) * (y1 - y0));
    }
    // Luma of a pixel, rows from the top.
    [[nodiscard]] double Luma(int x, int y) const {
        const unsigned char* p = &rgb[static_cast<std::size_t>(3 * (y * w + x))];
        return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    }
    // Mean luma of the box [x0, x1) x [y0, y1), y from the top.
    [[nodiscard]] double Mean(int x0, int x1, int y0, int y1) const {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) sum += Luma(x, y);
        return sum / ((x1 - x0) * (y1 - y0));
    }
    [[nodiscard]] double Spread() const {
        double sum = 0, sq = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double l = Luma(x, y);
                sum += l;
                sq += l * l;
            }
        const double n = static_cast<double>(w) * h;
        return std::sqrt(sq / n - (sum / n) * (sum / n));
    }
    // Mean absolute luma difference from another picture of the same size.
    [[nodiscard]] double Difference(const Shot& other) const {
        double d = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) d += std::abs(Luma(x, y) - other.Luma(x, y));
        return d / (static_cast<double>(w) * h);
    }
};

}  // namespace dl::test
