// Fuzzes the font reader: the input is a font file's bytes. It may be refused (one short printable
// line saying why); if it is taken, stb_truetype bakes the atlas from it. A crash, a hang or a
// sanitizer report, in our check or in stb behind it, is a fault.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render/font.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    // A small pixel height: the atlas is as large, the glyphs quicker to draw.
    auto atlas = dl::render::FontAtlas::FromBytes(std::vector<unsigned char>(data, data + size),
                                                  12.0f, &why);
    if (atlas) {
        if (atlas->bitmap().size() !=
            static_cast<std::size_t>(atlas->width()) * static_cast<std::size_t>(atlas->height()))
            std::abort();
        (void)atlas->GlyphFor(U'B');
        return 0;
    }
    if (why.empty() || why.size() > 200) std::abort();
    for (const char c : why) {
        if (c < 0x20 || c >= 0x7f) std::abort();
    }
    return 0;
}
