/*
 * Bakes a TrueType font into a one-channel atlas of fixed size and turns UTF-8 text into quads
 * that sample it. Load vets and reads the file, then hands the bytes to FromBytes, which packs two
 * ranges of characters; Slot finds a character in that packing and must agree with its order.
 * LayoutText decodes the text, splits it into lines and moves a pen along each by the same
 * advances MeasureText adds up. Both scale from the pixel height the atlas was baked at, so one
 * atlas serves many font sizes.
 */
#include "platform/render/font.hpp"

#include <stb_truetype.h>

#include <algorithm>

#include "platform/file_bytes.hpp"
#include "platform/render/font_check.hpp"

namespace dl::render {

namespace {

constexpr int kAtlasSize = 1024;
constexpr int kWhiteRows = 8;  // a solid block below the glyphs, for untextured shapes
constexpr char32_t kAsciiFirst = kFontAsciiFirst, kAsciiLast = kFontAsciiLast,
                   kLatinFirst = kFontLatinFirst, kLatinLast = kFontLatinLast;
constexpr std::size_t kAsciiCount = kAsciiLast - kAsciiFirst + 1;
constexpr std::size_t kLatinCount = kLatinLast - kLatinFirst + 1;

// Index into glyphs_, which holds the ASCII range and then the Latin one without a gap:
// kLatinFirst lands on kAsciiCount. Empty for a character in neither range.
std::optional<std::size_t> Slot(char32_t c) {
    if (c >= kAsciiFirst && c <= kAsciiLast) return c - kAsciiFirst;
    if (c >= kLatinFirst && c <= kLatinLast) return kAsciiCount + (c - kLatinFirst);
    return std::nullopt;
}

}  // namespace

std::optional<FontAtlas> FontAtlas::Load(const std::filesystem::path& path, float pixelHeight,
                                         std::string* why) {
    auto fail = [&](const std::string& reason) -> std::optional<FontAtlas> {
        if (why) *why = path.string() + ": " + reason;
        return std::nullopt;
    };
    namespace fs = std::filesystem;
    // Only a regular file of a font's size: a device never ends (/dev/zero), opening a pipe
    // waits for a writer, and a huge file would all be read into memory.
    std::error_code ec;
    // The error code is not looked at here: when the status can't be had, its type is none, and
    // exists() answers false for that.
    const fs::file_status st = fs::status(path, ec);
    if (!fs::exists(st)) return fail("cannot be read (no such file)");
    if (!fs::is_regular_file(st)) return fail("cannot be read (not a regular file)");
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return fail("cannot be read (" + ec.message() + ")");
    if (size > kMaxFontBytes) {
        return fail(std::to_string(size) + " bytes, more than the " +
                    std::to_string(kMaxFontBytes) + " a font may have");
    }
    // No more than a font may have, should the file grow while it is read.
    const std::optional<std::string> bytes = ReadWholeFile(path, kMaxFontBytes);
    if (!bytes) return fail("cannot be read");
    if (bytes->size() > kMaxFontBytes) return fail("grew past the size a font may have");
    std::vector<unsigned char> ttf(bytes->begin(), bytes->end());
    // FromBytes knows no path, so its bare reason is caught here and fail() puts the path in
    // front.
    std::string reason;
    auto atlas = FromBytes(std::move(ttf), pixelHeight, &reason);
    if (!atlas) return fail(reason);
    return atlas;
}

// The font's bytes are needed only during this call: info points into ttf, but the atlas keeps
// just the pixels, the metrics and the glyph boxes.
std::optional<FontAtlas> FontAtlas::FromBytes(std::vector<unsigned char> ttf, float pixelHeight,
                                              std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<FontAtlas> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // Must come before any stbtt call, as stb_truetype follows the offsets in a font without
    // checking them against its length.
    if (auto wrong = CheckTrueType(ttf)) return fail(*wrong);
    stbtt_fontinfo info;
    if (stbtt_GetFontOffsetForIndex(ttf.data(), 0) < 0 ||
        !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        return fail("is not a TrueType font");
    }

    FontAtlas a;
    a.width_ = kAtlasSize;
    a.height_ = kAtlasSize;
    a.pixelHeight_ = pixelHeight;
    // Zeroed by value-initialising (a memset): filling it from a value went byte by byte, 6 ms of
    // the web build's start.
    a.bitmap_.resize(static_cast<std::size_t>(a.width_) * static_cast<std::size_t>(a.height_));

    std::vector<stbtt_packedchar> packed(kAsciiCount + kLatinCount);
    stbtt_pack_context pc;
    // Glyphs fill all but the last rows; padding keeps neighbours from bleeding into each other
    // when the atlas is minified.
    if (!stbtt_PackBegin(&pc, a.bitmap_.data(), a.width_, a.height_ - kWhiteRows, a.width_, 4,
                         nullptr)) {
        return fail("cannot be packed");
    }
    stbtt_pack_range ranges[2] = {};
    // A positive size means pixels from ascent to descent, the measure ScaleForPixelHeight takes
    // below, so glyph boxes and line metrics share one scale.
    ranges[0].font_size = pixelHeight;
    ranges[0].first_unicode_codepoint_in_range = static_cast<int>(kAsciiFirst);
    ranges[0].num_chars = static_cast<int>(kAsciiCount);
    ranges[0].chardata_for_range = packed.data();
    ranges[1].font_size = pixelHeight;
    ranges[1].first_unicode_codepoint_in_range = static_cast<int>(kLatinFirst);
    ranges[1].num_chars = static_cast<int>(kLatinCount);
    // The second range is written right behind the first, which is the order Slot counts on.
    ranges[1].chardata_for_range = packed.data() + kAsciiCount;
    // Zero when some glyph found no room. The result is tested only after PackEnd, so that the
    // packer's memory is freed on failure too.
    const int ok = stbtt_PackFontRanges(&pc, ttf.data(), 0, ranges, 2);
    stbtt_PackEnd(&pc);
    if (!ok) return fail("does not fit the glyph atlas");

    for (int y = a.height_ - kWhiteRows; y < a.height_; ++y) {
        for (int x = 0; x < kWhiteRows; ++x)
            a.bitmap_[static_cast<std::size_t>(y * a.width_ + x)] = 255;
    }

    // Fonts give descent as a negative number, and it is stored as a positive distance. With
    // ascent 1600, descent -400 and a pixel height of 40, the scale is 0.02 and the two become 32
    // and 8.
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    a.ascent_ = static_cast<float>(ascent) * scale;
    a.descent_ = -static_cast<float>(descent) * scale;
    a.lineGap_ = static_cast<float>(gap) * scale;

    a.glyphs_.reserve(packed.size());
    for (const stbtt_packedchar& p : packed) {
        a.glyphs_.push_back({p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xoff2, p.yoff2, p.xadvance});
    }
    return a;
}

// The middle of the white block, (4, 1020) in a 1024 atlas, far enough from its edges that linear
// filtering reads only white.
glm::vec2 FontAtlas::whiteUv() const noexcept {
    return {static_cast<float>(kWhiteRows) * 0.5f / static_cast<float>(width_),
            (static_cast<float>(height_) - static_cast<float>(kWhiteRows) * 0.5f) /
                static_cast<float>(height_)};
}

bool FontAtlas::Has(char32_t c) const { return Slot(c).has_value() && *Slot(c) < glyphs_.size(); }

// Falls back to the question mark, so '?' must lie in the ASCII range and the glyphs must have
// been loaded.
const FontAtlas::Glyph& FontAtlas::GlyphFor(char32_t c) const {
    if (auto s = Slot(c); s && *s < glyphs_.size()) return glyphs_[*s];
    return glyphs_['?' - kAsciiFirst];
}

// Malformed input never stops the decoding: a bad byte gives one U+FFFD and the next byte is tried
// as a new start. The result has at most one character per input byte, so the reserve is enough.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = b < 0x80           ? 0
                    : (b >> 5) == 0x6  ? 1
                    : (b >> 4) == 0xe  ? 2
                    : (b >> 3) == 0x1e ? 3
                                       : -1;
        // A sequence cut off by the end of the text is caught before its missing bytes are read.
        // E2 82 at the end gives two U+FFFD, one for each byte.
        if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= text.size())) {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 further bytes. E2
        // 82 AC starts as 2, becomes 0x82, then 0x20AC.
        char32_t c = extra == 0 ? b : b & (0x3f >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cont = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((cont & 0xc0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (cont & 0x3f);
        }
        if (!valid) {
            out.push_back(0xfffd);
            // Only the lead byte is skipped, as the byte that broke the sequence may start a
            // character: C3 41 gives U+FFFD and then A.
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

namespace {

template <class Fn>
void ForEachLine(const std::u32string& text, Fn&& fn) {
    std::size_t start = 0;
    // Runs one past the end so that the last line is handed over without a newline. Empty text
    // therefore counts as one empty line, and a trailing newline adds one.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == U'\n') {
            fn(std::u32string_view(text).substr(start, i - start));
            start = i + 1;
        }
    }
}

float LineWidth(const FontAtlas& atlas, std::u32string_view line, float scale) {
    float w = 0;
    for (char32_t c : line) w += atlas.GlyphFor(c).advance;
    return w * scale;
}

}  // namespace

float MeasureText(const FontAtlas& atlas, std::string_view text, float fontSize) {
    const float scale = fontSize / atlas.pixelHeight();
    float widest = 0;
    ForEachLine(DecodeUtf8(text), [&](std::u32string_view line) {
        widest = std::max(widest, LineWidth(atlas, line, scale));
    });
    return widest;
}

// Positions are relative to the middle of the box, with y up. Only the box's width is used, for
// alignment: long lines are neither wrapped nor cut.
void LayoutText(const FontAtlas& atlas, std::string_view text, float fontSize, TextAlign align,
                glm::vec2 boxSize, std::vector<GlyphQuad>& out) {
    out.clear();
    if (atlas.pixelHeight() <= 0 || fontSize <= 0) return;
    const float scale = fontSize / atlas.pixelHeight();
    const std::u32string decoded = DecodeUtf8(text);
    int lines = 0;
    ForEachLine(decoded, [&](std::u32string_view) { ++lines; });
    const float lineHeight = atlas.lineHeight() * scale;
    const float textHeight =
        (atlas.ascent() + atlas.descent()) * scale + lineHeight * static_cast<float>(lines - 1);
    // Centres the block of lines on y = 0. With ascent 32, descent 8, line height 44 and two
    // lines, the height is 84, the baselines are 10 and -34, and the text spans 42 to -42.
    float baseline = textHeight / 2 - atlas.ascent() * scale;
    const float invW = 1.0f / static_cast<float>(atlas.width()),
                invH = 1.0f / static_cast<float>(atlas.height());

    ForEachLine(decoded, [&](std::u32string_view line) {
        const float width = LineWidth(atlas, line, scale);
        // Each line is aligned by its own width. For a box 200 wide and a line of 60, the pen
        // starts at -100, 40 or -30 for left, right or centre.
        float pen = align == TextAlign::Left    ? -boxSize.x / 2
                    : align == TextAlign::Right ? boxSize.x / 2 - width
                                                : -width / 2;
        for (char32_t c : line) {
            const FontAtlas::Glyph& g = atlas.GlyphFor(c);
            // A glyph without pixels, such as a space, gets no quad but still moves the pen, so
            // there can be fewer quads than characters.
            if (g.x1 > g.x0 && g.y1 > g.y0) {
                GlyphQuad q;
                // The glyph's offsets count downwards from the baseline, so they are subtracted
                // and the lower one, yoff2, gives min.y.
                q.min = {pen + g.xoff * scale, baseline - g.yoff2 * scale};
                q.max = {pen + g.xoff2 * scale, baseline - g.yoff * scale};
                // Atlas rows run downwards as well: uvMin.y is the glyph's top row and belongs to
                // the quad's max.y.
                q.uvMin = {static_cast<float>(g.x0) * invW, static_cast<float>(g.y0) * invH};
                q.uvMax = {static_cast<float>(g.x1) * invW, static_cast<float>(g.y1) * invH};
                out.push_back(q);
            }
            pen += g.advance * scale;
        }
        baseline -= lineHeight;
    });
}

}  // namespace dl::render
