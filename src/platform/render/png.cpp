/*
 * Saves an RGBA picture as a PNG file through stb_image_write, and reports a failure as false plus
 * an optional message.
 */
#include <stb_image_write.h>

#include "platform/render/renderer.hpp"

namespace dl::render {

bool WritePng(const std::filesystem::path& path, const RgbaImage& image, std::string* why) {
    const std::size_t expected =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    // stb reads width × height × 4 bytes from the bare pointer, so a buffer of another length must
    // stop here.
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != expected) {
        if (why) *why = "no picture to save";
        return false;
    }
    if (!stbi_write_png(path.string().c_str(), image.width, image.height, 4, image.pixels.data(),
                        image.width * 4)) {
        if (why) *why = path.string() + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace dl::render
