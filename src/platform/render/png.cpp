#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/render/renderer.hpp"

namespace dl::render {

namespace {

void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool WritePng(const std::filesystem::path& path, const RgbaImage& image, std::string* why) {
    const std::size_t expected =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != expected) {
        if (why) *why = "no picture to save";
        return false;
    }
    // Encoded in memory and written here: stb's own file writing says only whether the file
    // opened, so a full disk left an empty picture that was reported saved.
    std::vector<unsigned char> png;
    if (!stbi_write_png_to_func(Append, &png, image.width, image.height, 4, image.pixels.data(),
                                image.width * 4)) {
        if (why) *why = "the picture could not be encoded";
        return false;
    }
    std::FILE* out = std::fopen(path.string().c_str(), "wb");
    if (!out) {
        if (why) *why = path.string() + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    errno = 0;
    bool ok = std::fwrite(png.data(), 1, png.size(), out) == png.size();
    ok = std::fflush(out) == 0 && ok;
    const int error = errno;
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        const int cause = error != 0 ? error : errno;
        if (why)
            *why = path.string() + ": could not be written (" +
                   (cause != 0 ? std::strerror(cause) : "the write failed") + ")";
        // No picture is better than part of one.
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
        return false;
    }
    return true;
}

}  // namespace dl::render
