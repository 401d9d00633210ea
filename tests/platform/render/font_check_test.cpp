// A font file from outside is read only as far as it holds: the file kinds that would hang or
// exhaust memory are refused before reading, and a font whose offsets point outside it is refused
// before stb_truetype follows them.
#include "platform/render/font_check.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/render/font.hpp"
#include "support/process.hpp"

namespace dl::render {
namespace {

using Bytes = std::vector<unsigned char>;

// Stores the low 16 bits of v, high byte first, as TrueType files keep their numbers. Negative
// values come out in two's complement: -200 becomes ff 38. There is no bounds check, so the two
// bytes at `at` must already exist.
void Put16(Bytes& b, std::size_t at, int v) {
    b[at] = static_cast<unsigned char>((v >> 8) & 0xff);
    b[at + 1] = static_cast<unsigned char>(v & 0xff);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    Put16(b, at, static_cast<int>(v >> 16));
    Put16(b, at + 2, static_cast<int>(v & 0xffff));
}
void Add16(Bytes& b, int v) {
    b.resize(b.size() + 2);
    Put16(b, b.size() - 2, v);
}
void Add32(Bytes& b, std::uint32_t v) {
    b.resize(b.size() + 4);
    Put32(b, b.size() - 4, v);
}

// A small TrueType font made here, so that each case changes one thing in it: glyph 0 a square,
// glyph 1 that square as a part moved by (partX, partY), glyph 2 empty. Every baked character
// maps to the square but 'B', the part.
struct TinyFont {
    // Written into maxp only. The hmtx table always gets three records and loca four offsets, so a
    // larger count here claims more than the tables hold.
    int numGlyphs = 3;
    int longMetrics = 3;
    int ascent = 800, descent = -200;
    // 0 stores the glyph offsets as halved 16-bit numbers, any other value as 32-bit ones. The
    // value also goes into head as it stands, which is how a case declares a format that does not
    // exist.
    int locFormat = 1;
    int cmapFormat = 6;   // 6, or 4 (two segments: the baked range and the end)
    int searchRange = 4;  // of format 4
    int rangeOffset = 4;  // of format 4's first segment: to the glyph array right after
    int part = 0;         // the glyph glyph 1 is made of
    int partX = 100, partY = 100;
    int partScale = 0;  // 2.14 fixed point; 0: no scale
    int squareFlags = 0x01;
    bool squareCutShort = false;

    // Returns the glyf table and appends the start of each glyph to loca, plus the end of the
    // last: four offsets for three glyphs. With the defaults these are 0, 34, 52 and 52. Every
    // glyph has an even length, which the halved offsets of loca format 0 rely on.
    [[nodiscard]] Bytes Glyf(std::vector<std::uint32_t>& loca) const {
        Bytes g;
        loca.push_back(0);
        // The square: one contour of four points on the curve.
        Add16(g, 1);
        for (int v : {0, 0, 400, 400}) Add16(g, v);
        Add16(g, 3);  // end point of the contour
        Add16(g, 0);  // no instructions
        for (int i = 0; i < 4; ++i) g.push_back(static_cast<unsigned char>(squareFlags));
        if (!squareCutShort) {
            // Coordinates are steps from the point before, first all x and then all y. The x steps
            // give 0, 400, 400, 0 and the y steps 0, 0, 400, 400: the corners of a square with
            // side 400.
            for (int v : {0, 400, 0, -400}) Add16(g, v);
            for (int v : {0, 0, 400, 0}) Add16(g, v);
        }
        loca.push_back(static_cast<std::uint32_t>(g.size()));
        // The part.
        Add16(g, -1);
        // The box starts at 0 although the moved square covers 100 to 500, so it is 500 wide
        // against the square's 400. The test of the accepted font compares these widths.
        for (int v : {0, 0, 500, 500}) Add16(g, v);
        // The bit for a further part stays clear, so the glyph has one part; 0x0008 announces the
        // scale word that is written after the offsets.
        Add16(g, 0x0003 | (partScale ? 0x0008 : 0));  // words, x-y offsets
        Add16(g, part);
        Add16(g, partX);
        Add16(g, partY);
        if (partScale) Add16(g, partScale);
        loca.push_back(static_cast<std::uint32_t>(g.size()));
        // Two equal offsets in a row give a glyph of length zero, which has no outline.
        loca.push_back(static_cast<std::uint32_t>(g.size()));  // glyph 2: empty
        return g;
    }

    // Builds each table on its own, then writes the header, the directory and the data. The
    // directory loop and the data loop both walk `tables` in the same order, and the offsets are
    // right only as long as they do.
    [[nodiscard]] Bytes Build() const {
        std::vector<std::pair<std::string, Bytes>> tables;
        Bytes cmap;
        Add16(cmap, 0);
        Add16(cmap, 1);
        Add16(cmap, 3);
        Add16(cmap, 1);
        Add32(cmap, 12);
        if (cmapFormat == 4) {
            Add16(cmap, 4);
            Add16(cmap, 16 + 4 * 4 + 2 * 224);
            Add16(cmap, 0);
            Add16(cmap, 4);  // two segments
            // For two segments the search fields are 4, 1 and 0: twice the largest power of two
            // within the count, its logarithm, and what remains of the doubled count.
            Add16(cmap, searchRange);
            Add16(cmap, 1);
            Add16(cmap, 0);
            // In order: the end codes, a padding word, the start codes, the deltas and the range
            // offsets. A range offset counts from its own place, so 4 steps over both range offset
            // words to the glyph array. The last segment holds only 0xffff, which its delta of 1
            // wraps round to glyph 0.
            for (int v : {255, 0xffff, 0, 32, 0xffff, 0, 1, rangeOffset, 0}) Add16(cmap, v);
        } else {
            // The layout is that of format 6 whatever number is declared here, so a case with
            // another number tests the declared format alone.
            Add16(cmap, cmapFormat);
            Add16(cmap, 10 + 2 * 224);
            Add16(cmap, 0);
            Add16(cmap, 32);
            Add16(cmap, 224);
        }
        for (int c = 32; c < 256; ++c) Add16(cmap, c == 'B' ? 1 : 0);
        tables.emplace_back("cmap", cmap);
        Bytes head(54, 0);
        Put32(head, 0, 0x00010000);
        Put16(head, 18, 1000);  // units per em
        Put16(head, 50, locFormat);
        tables.emplace_back("head", head);
        Bytes hhea(36, 0);
        Put32(hhea, 0, 0x00010000);
        Put16(hhea, 4, ascent);
        Put16(hhea, 6, descent);
        Put16(hhea, 34, longMetrics);
        tables.emplace_back("hhea", hhea);
        Bytes hmtx;
        for (int i = 0; i < 3; ++i) {
            Add16(hmtx, 500);
            Add16(hmtx, 0);
        }
        tables.emplace_back("hmtx", hmtx);
        Bytes maxp;
        Add32(maxp, 0x00005000);
        Add16(maxp, numGlyphs);
        tables.emplace_back("maxp", maxp);
        std::vector<std::uint32_t> offsets;
        // Has to run before loca is written, since it fills `offsets`.
        const Bytes glyf = Glyf(offsets);
        Bytes loca;
        for (std::uint32_t o : offsets)
            locFormat == 0 ? Add16(loca, static_cast<int>(o / 2)) : Add32(loca, o);
        tables.emplace_back("loca", loca);
        tables.emplace_back("glyf", glyf);

        Bytes font;
        Add32(font, 0x00010000);
        Add16(font, static_cast<int>(tables.size()));
        for (int i = 0; i < 3; ++i) Add16(font, 0);
        // The data begins after the 12-byte header and one 16-byte record for each table: 12 + 16
        // * 7 = 124.
        std::uint32_t at = 12 + 16 * static_cast<std::uint32_t>(tables.size());
        for (const auto& [tag, data] : tables) {
            font.insert(font.end(), tag.begin(), tag.end());
            Add32(font, 0);
            Add32(font, at);
            Add32(font, static_cast<std::uint32_t>(data.size()));
            // The length in the record is the true one, while the next table starts at a multiple
            // of four: head has 54 bytes and takes 56. The padding in the loop below must round
            // the same way, or the offsets would miss their tables.
            at += static_cast<std::uint32_t>((data.size() + 3) / 4 * 4);
        }
        for (const auto& [tag, data] : tables) {
            font.insert(font.end(), data.begin(), data.end());
            font.resize((font.size() + 3) / 4 * 4);
        }
        return font;
    }
};

// The offset of a table's directory record in a built font.
std::size_t Record(const Bytes& font, const std::string& tag) {
    const int n = font[4] << 8 | font[5];
    for (int i = 0; i < n; ++i) {
        // A record is 16 bytes: tag at 0, checksum at 4, offset at 8, length at 12. The cases
        // below add 8 or 12 to the result to patch a table's offset or length.
        const std::size_t at = 12 + 16 * static_cast<std::size_t>(i);
        if (std::string(font.begin() + static_cast<long>(at),
                        font.begin() + static_cast<long>(at) + 4) == tag)
            return at;
    }
    ADD_FAILURE() << "no " << tag;
    return 0;
}

TEST(FontCheck, TheTinyFontAndTheSystemFontAreAccepted) {
    for (const int loca : {0, 1}) {
        for (const int cmap : {4, 6}) {
            TinyFont f;
            f.locFormat = loca;
            f.cmapFormat = cmap;
            const Bytes font = f.Build();
            EXPECT_EQ(CheckTrueType(font), std::nullopt) << "loca " << loca << ", cmap " << cmap;
            std::string why;
            const auto atlas = FontAtlas::FromBytes(font, 32, &why);
            ASSERT_TRUE(atlas) << why;
            // 'A' is the square, drawn; 'B' the part, in its larger box.
            const auto& a = atlas->GlyphFor(U'A');
            const auto& b = atlas->GlyphFor(U'B');
            EXPECT_GT(b.x1 - b.x0, a.x1 - a.x0);
            const int mid = (a.y0 + a.y1) / 2 * atlas->width() + (a.x0 + a.x1) / 2;
            EXPECT_GT(atlas->bitmap()[static_cast<std::size_t>(mid)], 200) << "inside the square";
        }
    }
    std::string why;
    if (std::filesystem::exists(FontAtlas::kDefaultPath)) {
        EXPECT_TRUE(FontAtlas::Load(FontAtlas::kDefaultPath, 32, &why)) << why;
    }
}

// `make` runs inside the test, not when the cases are registered, and `says` is a part of the
// expected reason. `name` also becomes the end of the test's name, so it must be made of letters,
// digits and underscores.
struct BrokenFont {
    const char* name;
    std::function<Bytes()> make;
    const char* says;
};

void PrintTo(const BrokenFont& c, std::ostream* os) { *os << c.name; }

// The tiny font with one change.
Bytes Tiny(const std::function<void(TinyFont&)>& change) {
    TinyFont f;
    change(f);
    return f.Build();
}

// The tiny font with its bytes changed after it is built.
Bytes Patched(const std::function<void(Bytes&)>& patch) {
    Bytes font = TinyFont{}.Build();
    patch(font);
    return font;
}

class BrokenFonts : public ::testing::TestWithParam<BrokenFont> {};

// Runs the check on its own first and then through FontAtlas::FromBytes, which must refuse the
// same bytes with the same words.
TEST_P(BrokenFonts, AreRefusedBeforeStbReadsThem) {
    const Bytes font = GetParam().make();
    const auto why = CheckTrueType(font);
    ASSERT_TRUE(why) << "accepted";
    EXPECT_NE(why->find(GetParam().says), std::string::npos) << *why;
    std::string loadWhy;
    EXPECT_FALSE(FontAtlas::FromBytes(font, 32, &loadWhy));
    EXPECT_EQ(loadWhy, *why);
}

INSTANTIATE_TEST_SUITE_P(
    , BrokenFonts,
    ::testing::Values(
        BrokenFont{"Empty", [] { return Bytes{}; }, "too short"},
        BrokenFont{"NotAFont", [] { return Bytes(64, 'x'); }, "not a TrueType font"},
        BrokenFont{"DirectoryPastTheEnd",
                   [] { return Patched([](Bytes& b) { Put16(b, 4, 0xffff); }); },
                   "table directory past the end"},
        BrokenFont{
            "TablePastTheEnd",
            [] { return Patched([](Bytes& b) { Put32(b, Record(b, "hmtx") + 8, 0xe4000000u); }); },
            "hmtx table past the end"},
        BrokenFont{
            "LengthPastTheEnd",
            [] { return Patched([](Bytes& b) { Put32(b, Record(b, "glyf") + 12, 0xffffffffu); }); },
            "glyf table past the end"},
        BrokenFont{"NoCmap",
                   [] { return Patched([](Bytes& b) { b[Record(b, "cmap") + 3] = 'q'; }); },
                   "no cmap table"},
        BrokenFont{"HeadCutShort",
                   [] { return Patched([](Bytes& b) { Put32(b, Record(b, "head") + 12, 50); }); },
                   "head table cut short"},
        BrokenFont{"UnknownLocaFormat", [] { return Tiny([](TinyFont& f) { f.locFormat = 2; }); },
                   "unknown glyph index format"},
        BrokenFont{"NoLongMetrics", [] { return Tiny([](TinyFont& f) { f.longMetrics = 0; }); },
                   "no glyph metrics"},
        BrokenFont{"MoreGlyphsThanMetrics",
                   [] { return Tiny([](TinyFont& f) { f.numGlyphs = 60; }); },
                   "hmtx table shorter"},
        BrokenFont{"NoLineHeight", [] { return Tiny([](TinyFont& f) { f.descent = 800; }); },
                   "no line height"},
        BrokenFont{"CmapFormatUnread", [] { return Tiny([](TinyFont& f) { f.cmapFormat = 2; }); },
                   "format 2"},
        BrokenFont{"CmapSearchFields",
                   [] {
                       return Tiny([](TinyFont& f) {
                           f.cmapFormat = 4;
                           f.searchRange = 0x7ffe;
                       });
                   },
                   "search fields do not match"},
        BrokenFont{"CmapRangePastItsEnd",
                   [] {
                       // 0xfff0 leads 65520 bytes on from the range offset, in a subtable of 480.
                       return Tiny([](TinyFont& f) {
                           f.cmapFormat = 4;
                           f.rangeOffset = 0xfff0;
                       });
                   },
                   "pointing past its end"},
        BrokenFont{"CmapCutShort",
                   [] { return Patched([](Bytes& b) { Put32(b, Record(b, "cmap") + 12, 40); }); },
                   "cut short"},
        BrokenFont{"GlyphPastTheGlyphs",
                   [] {
                       // With one glyph the metrics count drops to 1 as well, so that the
                       // character map is what is wrong: 'B' (U+0042) still maps to glyph 1, and
                       // the last glyph there is has number 0.
                       return Tiny([](TinyFont& f) {
                           f.numGlyphs = 1;
                           f.longMetrics = 1;
                       });
                   },
                   "maps U+0042 to glyph 1 of 1"},
        BrokenFont{"LocaPastGlyf",
                   [] { return Patched([](Bytes& b) { Put32(b, Record(b, "glyf") + 12, 12); }); },
                   "outside its glyf table"},
        BrokenFont{"PointsCutShort",
                   [] { return Tiny([](TinyFont& f) { f.squareCutShort = true; }); },
                   "glyph 0 cut short"},
        BrokenFont{"LonePointOffTheCurve",
                   [] {
                       return Patched([](Bytes& b) {
                           // The square's one contour ends at its first point, off the curve.
                           const std::size_t glyf =
                               (b[Record(b, "glyf") + 8] << 24 | b[Record(b, "glyf") + 9] << 16 |
                                b[Record(b, "glyf") + 10] << 8 | b[Record(b, "glyf") + 11]);
                           // The end points follow the 2-byte contour count and the 8-byte box, so
                           // they begin at 10; the instruction length is at 12 and the first flag
                           // at 14. An end point of 0 leaves a single point.
                           Put16(b, glyf + 10, 0);
                           b[glyf + 14] = 0x30;  // off the curve, x and y as before
                       });
                   },
                   "lone point off the curve"},
        BrokenFont{"PartOfItself", [] { return Tiny([](TinyFont& f) { f.part = 1; }); },
                   "glyph 1 made of itself"},
        BrokenFont{"PartTooFarOut",
                   [] {
                       // 32000 and the square's 400 together still fit a signed 16-bit number.
                       // Scaled by almost 2 the offset comes to about 64000, far beyond 32767.
                       return Tiny([](TinyFont& f) {
                           f.partX = 32000;
                           f.partScale = 0x7fff;  // just under 2
                       });
                   },
                   "placed too far out"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FontCheck, TheSystemFontWithOneOffsetByteChangedIsRefused) {
    if (!std::filesystem::exists(FontAtlas::kDefaultPath)) GTEST_SKIP() << "no DejaVu Sans";
    std::ifstream in(FontAtlas::kDefaultPath, std::ios::binary);
    Bytes font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Byte 276 is 12 + 16 * 16 + 8: the top byte of the offset in directory record 16, counted
    // from 0. With 0xe4 in it the offset is at least 0xe4000000, about 3.8 billion. The size is
    // asserted first because the write below is unchecked.
    ASSERT_GT(font.size(), 277u);
    // A table's offset, now past the end of the file: stb_truetype read there and crashed.
    font[276] = 0xe4;
    std::string why;
    EXPECT_FALSE(FontAtlas::FromBytes(font, 32, &why));
    EXPECT_NE(why.find("past the end of the file"), std::string::npos) << why;
}

struct FontFile {
    const char* name;
    std::function<std::string(const test::ScratchDir&)> make;
    const char* says;
};

void PrintTo(const FontFile& c, std::ostream* os) { *os << c.name; }

class FontFileKinds : public ::testing::TestWithParam<FontFile> {};

// Each of these read forever, waited forever or took gigabytes before.
TEST_P(FontFileKinds, ThatAreNoFontSizedFilesAreRefusedUnread) {
#ifdef __EMSCRIPTEN__
    // Node's file system under the web build makes a FIFO as a plain empty file.
    if (std::string(GetParam().name) == "Pipe") GTEST_SKIP() << "no FIFOs under node";
#endif
    test::ScratchDir dir;
    const std::string path = GetParam().make(dir);
    std::string why;
    EXPECT_FALSE(FontAtlas::Load(path, 32, &why));
    EXPECT_NE(why.find(GetParam().says), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(
    , FontFileKinds,
    ::testing::Values(FontFile{"Device",
                               [](const test::ScratchDir&) { return std::string("/dev/zero"); },
                               "not a regular file"},
                      FontFile{"Pipe",
                               [](const test::ScratchDir& d) {
                                   const std::string p = d / "pipe.ttf";
                                   // Opening a pipe to read normally waits until something opens
                                   // it to write, and nothing here does.
                                   EXPECT_EQ(mkfifo(p.c_str(), 0600), 0);
                                   return p;
                               },
                               "not a regular file"},
                      FontFile{"Directory",
                               [](const test::ScratchDir& d) { return d.path().string(); },
                               "not a regular file"},
                      FontFile{"Huge",
                               [](const test::ScratchDir& d) {
                                   const std::string p = d / "huge.ttf";
                                   // resize_file needs an existing file, so an empty one is made
                                   // and closed first. One byte above kMaxFontBytes tests the
                                   // limit itself.
                                   std::ofstream(p).close();
                                   // Sparse: no disk is used.
                                   std::filesystem::resize_file(p, kMaxFontBytes + 1);
                                   return p;
                               },
                               "more than the 67108864 a font may have"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dl::render
