// The web build takes no screenshots: the browser has its own, and stb_image_write stays out of
// the download.
#include "platform/render/renderer.hpp"

namespace dl::render {

bool WritePng(const std::filesystem::path&, const RgbaImage&, std::string* why) {
    if (why) *why = "screenshots are not taken in the web build";
    return false;
}

}  // namespace dl::render
