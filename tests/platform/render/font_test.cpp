/*
 * Checks text layout against a real font, UTF-8 decoding and the messages for font files that fail
 * to load. The layout tests share one atlas, loaded once before the first of them at 64 pixels,
 * and are skipped when it could not be loaded. Layout turns a string into glyph quads around the
 * box's centre, and Measure reduces those to the extent that the alignment and size checks
 * compare.
 */
#include "platform/render/font.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

namespace dl::render {
namespace {

// Starts inside out, so the first quad replaces all four values. With no quads it stays that way,
// and its width comes out negative.
struct Extent {
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
};

Extent Measure(const std::vector<GlyphQuad>& quads) {
    Extent e;
    for (const GlyphQuad& q : quads) {
        e.minX = std::min(e.minX, q.min.x);
        e.maxX = std::max(e.maxX, q.max.x);
        e.minY = std::min(e.minY, q.min.y);
        e.maxY = std::max(e.maxY, q.max.y);
    }
    return e;
}

class TextLayout : public ::testing::Test {
  protected:
    // On failure atlas_ stays empty and the reason is dropped; SetUp only asks whether there is an
    // atlas.
    static void SetUpTestSuite() {
        std::string why;
        atlas_ = FontAtlas::Load(FontAtlas::kDefaultPath, 64.0f, &why);
    }
    // A skip here keeps the test body from running, so the bodies can dereference atlas_ without
    // checking it.
    void SetUp() override {
        if (!atlas_)
            GTEST_SKIP() << "DejaVu Sans is not installed at " << FontAtlas::kDefaultPath
                         << " (fonts-dejavu-core)";
    }
    // The default box is 400 wide about the origin, so its left edge is at -200 and its right edge
    // at 200.
    std::vector<GlyphQuad> Layout(std::string_view text, float size,
                                  TextAlign align = TextAlign::Center, glm::vec2 box = {400, 100}) {
        std::vector<GlyphQuad> q;
        LayoutText(*atlas_, text, size, align, box, q);
        return q;
    }
    static inline std::optional<FontAtlas> atlas_;
};

TEST_F(TextLayout, AlignsWithinTheBoxAndCentresVertically) {
    const Extent centre = Measure(Layout("Score 1234", 40));
    EXPECT_NEAR(centre.minX, -centre.maxX, 3.0f);
    EXPECT_NEAR(centre.minY + centre.maxY, 0.0f, 12.0f) << "the line sits about the box's middle";
    const Extent left = Measure(Layout("Score 1234", 40, TextAlign::Left));
    EXPECT_NEAR(left.minX, -200.0f, 4.0f);
    const Extent right = Measure(Layout("Score 1234", 40, TextAlign::Right));
    EXPECT_NEAR(right.maxX, 200.0f, 4.0f);
    // Alignment moves the line, it does not stretch it.
    EXPECT_NEAR(left.maxX - left.minX, right.maxX - right.minX, 0.01f);
}

TEST_F(TextLayout, SizeScalesTheTextAndLinesStackDownwards) {
    const Extent small = Measure(Layout("00", 30)), big = Measure(Layout("00", 60));
    EXPECT_NEAR((big.maxX - big.minX) / (small.maxX - small.minX), 2.0f, 0.05f);
    EXPECT_NEAR(MeasureText(*atlas_, "00", 60), 2 * MeasureText(*atlas_, "00", 30), 0.01f);

    // The line break yields no quad of its own, so two letters give two quads. Y grows upwards,
    // which makes the drop from the first line to the second positive.
    const auto two = Layout("A\nA", 40);
    ASSERT_EQ(two.size(), 2u);
    const float drop = two[0].min.y - two[1].min.y;
    // lineHeight is in pixels of the 64 pixel atlas, so text of size 40 takes 40 / 64 = 0.625 of
    // it.
    EXPECT_NEAR(drop, atlas_->lineHeight() * 40 / 64.0f, 0.01f);
    EXPECT_NEAR(two[0].min.x, two[1].min.x, 0.01f);
}

TEST_F(TextLayout, SpacesAdvanceAndUnknownCharactersShowAReplacement) {
    // A space moves the pen but draws nothing: three characters, two quads.
    EXPECT_EQ(Layout("a b", 40).size(), 2u);
    EXPECT_GT(MeasureText(*atlas_, "a b", 40), MeasureText(*atlas_, "ab", 40));
    // Latin-1 is in the atlas; a CJK character is not and takes the '?' glyph.
    EXPECT_TRUE(atlas_->Has(U'\u00e9'));
    // Five bytes but four characters, since \xc3\xa9 is a single é.
    EXPECT_EQ(Layout("caf\xc3\xa9", 40).size(), 4u);
    EXPECT_FALSE(atlas_->Has(U'\u4e2d'));
    EXPECT_NEAR(MeasureText(*atlas_, "\xe4\xb8\xad", 40), MeasureText(*atlas_, "?", 40), 0.01f);
    EXPECT_TRUE(Layout("", 40).empty());
}

TEST_F(TextLayout, TheAtlasHasASolidTexelForShapes) {
    const glm::vec2 uv = atlas_->whiteUv();
    // Texture coordinates run from 0 to 1; times the atlas size and cut to whole numbers they give
    // the texel, which is looked up row by row at one byte each.
    const int x = static_cast<int>(uv.x * static_cast<float>(atlas_->width()));
    const int y = static_cast<int>(uv.y * static_cast<float>(atlas_->height()));
    EXPECT_EQ(atlas_->bitmap()[static_cast<std::size_t>(y * atlas_->width() + x)], 255);
    // Glyph quads never reach into it.
    for (const GlyphQuad& q : Layout("The quick brown fox: 0123456789!", 40))
        EXPECT_LT(q.uvMax.y, uv.y - 2.0f / 1024);
}

TEST(Utf8, DecodesAndReplacesBrokenBytes) {
    // One character each of one, two, three and four bytes.
    EXPECT_EQ(DecodeUtf8("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"),
              (std::u32string{U'a', U'\u00e9', U'\u20ac', U'\U0001F600'}));
    // The literal is split because a is a hex digit and would otherwise be read as part of the
    // \xff escape.
    EXPECT_EQ(DecodeUtf8("\xff"
                         "a"),
              (std::u32string{0xfffd, U'a'}));
    EXPECT_EQ(DecodeUtf8("\xc3"), (std::u32string{0xfffd}));  // cut short
    // The lead byte asks for two more, but ( cannot continue it. Only the lead is replaced, (
    // survives, and the stray \xa1 gets a replacement of its own.
    EXPECT_EQ(DecodeUtf8("\xe2(\xa1"), (std::u32string{0xfffd, U'(', 0xfffd}));
}

TEST(FontFiles, AMissingOrBrokenFileSaysWhy) {
    std::string why;
    EXPECT_FALSE(FontAtlas::Load("/nonexistent/font.ttf", 64, &why));
    EXPECT_NE(why.find("cannot be read"), std::string::npos) << why;
    const auto junk = std::filesystem::temp_directory_path() / "dashline-not-a-font.ttf";
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // opens the file.
    std::ofstream(junk) << "this is not a font";
    EXPECT_FALSE(FontAtlas::Load(junk, 64, &why));
    EXPECT_NE(why.find("not a TrueType font"), std::string::npos) << why;
    std::filesystem::remove(junk);
}

}  // namespace
}  // namespace dl::render
