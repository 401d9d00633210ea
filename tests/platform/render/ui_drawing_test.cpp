/*
 * Checks what the interface painter produces by looking at the triangles and vertices in a
 * UiBatch, not at pixels. The first tests build shapes and clip them by fill amount, without an
 * engine. The widget tests create objects in a test harness, paint them with a UiPainter over one
 * font atlas shared by the fixture, and compare positions, colours and texture coordinates. The
 * later ones step the engine's clock between paints, since flourishes and counts depend on time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.hpp"
#include "platform/flourish.hpp"
#include "platform/render/font.hpp"
#include "platform/render/icons.hpp"
#include "platform/render/ui_geometry.hpp"
#include "platform/render/ui_painter.hpp"
#include "platform/ui.hpp"
#include "support/harness.hpp"

namespace dl::render {
namespace {

constexpr float kPi = 3.14159265f;

// Builds the shape about its own centre, clips it as a widget placed at (100, 100) and returns the
// area of the triangles that are left. The place has no bearing on the expected result.
float FilledArea(std::string_view sprite, glm::vec2 size, FillMethod method, float amount) {
    std::vector<ShapeTriangle> shape;
    BuildShape(sprite, size, shape);
    UiBatch batch;
    FillClipper clipper;
    clipper.Add(batch, shape, {100, 100}, size, method, amount, glm::vec4(1));
    return batch.Area();
}

TEST(ImageFill, CoversTheFilledShareOfTheShape) {
    struct Case {
        const char* sprite;
        glm::vec2 size;
        FillMethod method;
        float amount;
        float expectedArea;
    };
    const float rect = 200 * 40, square = 100 * 100, disc = kPi * 50 * 50;
    const Case cases[] = {
        {"", {200, 40}, FillMethod::None, 0.3f, rect},  // no fill method: all of it
        {"", {200, 40}, FillMethod::Horizontal, 0.3f, 0.3f * rect},
        {"", {200, 40}, FillMethod::Horizontal, 0.0f, 0.0f},
        {"", {200, 40}, FillMethod::Horizontal, 1.5f, rect},  // clamped
        {"", {200, 40}, FillMethod::Vertical, 0.7f, 0.7f * rect},
        {"", {100, 100}, FillMethod::Radial360, 0.125f, square / 8},
        {"", {100, 100}, FillMethod::Radial360, 0.25f, square / 4},
        {"", {100, 100}, FillMethod::Radial360, 0.5f, square / 2},
        {"", {100, 100}, FillMethod::Radial360, 0.75f, square * 3 / 4},
        {"", {100, 100}, FillMethod::Radial360, 1.0f, square},
        {"", {100, 100}, FillMethod::Radial360, 0.0f, 0.0f},
        // A disc of 32 sides is 0.6% short of the circle.
        {"circle", {100, 100}, FillMethod::Radial360, 0.5f, disc / 2 * 0.9936f},
        {"circle", {100, 100}, FillMethod::Horizontal, 0.5f, disc / 2 * 0.9936f},
    };
    for (const Case& c : cases) {
        // The margin is 0.2% of the expected area plus 0.5, so the cases that expect nothing still
        // have some room.
        EXPECT_NEAR(FilledArea(c.sprite, c.size, c.method, c.amount), c.expectedArea,
                    c.expectedArea * 0.002f + 0.5f)
            << (c.sprite[0] ? c.sprite : "rect") << " method " << static_cast<int>(c.method)
            << " amount " << c.amount;
    }
}

TEST(ImageFill, FillsFromTheLeftTheBottomAndClockwiseFromTwelve) {
    std::vector<ShapeTriangle> shape;
    BuildShape("", {100, 100}, shape);
    auto extent = [&](FillMethod method, float amount) {
        UiBatch batch;
        FillClipper clipper;
        clipper.Add(batch, shape, {0, 0}, {100, 100}, method, amount, glm::vec4(1));
        // Starts inside out, so that the first vertex sets both corners. An empty batch would
        // leave it so and fail the checks below.
        glm::vec2 lo{1e9f}, hi{-1e9f};
        for (const UiVertex& v : batch.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        return std::make_pair(lo, hi);
    };
    // A quarter of 100 is 25, and the shape runs from -50 to 50 about its place, so the fill ends
    // at -25.
    auto [hl, hh] = extent(FillMethod::Horizontal, 0.25f);
    EXPECT_NEAR(hl.x, -50, 1e-3f);
    EXPECT_NEAR(hh.x, -25, 1e-3f);
    // The fill starts at the lowest y, which is the bottom because y points up in the interface.
    auto [vl, vh] = extent(FillMethod::Vertical, 0.25f);
    EXPECT_NEAR(vl.y, -50, 1e-3f);
    EXPECT_NEAR(vh.y, -25, 1e-3f);
    // A quarter turn from twelve o'clock is the top-right quarter.
    auto [rl, rh] = extent(FillMethod::Radial360, 0.25f);
    EXPECT_NEAR(rl.x, 0, 1e-3f);
    EXPECT_NEAR(rl.y, 0, 1e-3f);
    EXPECT_NEAR(rh.x, 50, 1e-3f);
    EXPECT_NEAR(rh.y, 50, 1e-3f);
}

// The plain shapes are the interface's own; any other name is the game's to draw, or a rectangle.
TEST(Sprites, PlainShapesAndTheGamesOwnElseARectangle) {
    for (const char* name : {"", "rect", "rounded", "circle", "ring"}) {
        EXPECT_TRUE(IsPlainShape(name)) << name;
        std::vector<ShapeTriangle> shape;
        EXPECT_TRUE(BuildShape(name, {80, 60}, shape)) << name;
        EXPECT_FALSE(shape.empty()) << name;
    }
    std::vector<ShapeTriangle> shape;
    EXPECT_FALSE(IsPlainShape("coin"));
    // For an unknown name the result is false and no rectangle is put in its place; that fallback
    // belongs to BuildSprite.
    EXPECT_FALSE(BuildShape("coin", {80, 60}, shape));
    EXPECT_TRUE(shape.empty());

    // A game's builder: one triangle for "tri", nothing else.
    const SpriteBuilder game = [](std::string_view name, glm::vec2 size,
                                  std::vector<ShapeTriangle>& out) {
        out.clear();
        if (name != "tri") return false;
        out.push_back({{0, 0}, {size.x / 2, 0}, {0, size.y / 2}});
        return true;
    };
    BuildSprite("tri", {80, 60}, game, shape);
    EXPECT_EQ(shape.size(), 1u);
    BuildSprite("circle", {80, 60}, game, shape);
    EXPECT_EQ(shape.size(), 32u) << "the plain shape, not the game's";
    // Two ways to end at the rectangle: a builder that does not know the name, and an empty
    // std::function, which would throw if it were called. `shape` still holds triangles from the
    // call before, so the area also shows that BuildSprite replaces them and does not add to them.
    for (SpriteBuilder builder : {game, SpriteBuilder{}}) {
        UiBatch batch;
        FillClipper clipper;
        BuildSprite("no such picture", {80, 60}, builder, shape);
        clipper.Add(batch, shape, {100, 100}, {80, 60}, FillMethod::None, 1, glm::vec4(1));
        EXPECT_NEAR(batch.Area(), 80 * 60, 0.01f);
    }
}

// The buttons' icons: each a known picture inside its square, neither empty nor a filled box, and
// each unlike the others; the chevrons mirror each other.
TEST(Icons, EachDrawsItsOwnShapeInsideItsSquare) {
    const char* names[] = {"gear",    "close",    "back", "chevronLeft", "chevronRight",
                           "soundOn", "soundOff", "home", "restart",     "resume"};
    std::vector<std::vector<ShapeTriangle>> shapes;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(IsPlainShape(name)) << "the interface's own";
        EXPECT_TRUE(IsInkIcon(name)) << "drawn in the label's ink";
        std::vector<ShapeTriangle>& shape = shapes.emplace_back();
        BuildShape(name, {80, 60}, shape);  // a wide box: the icon keeps to its 60 x 60 middle
        ASSERT_FALSE(shape.empty());
        for (const ShapeTriangle& t : shape) {
            EXPECT_EQ(t.tint, glm::vec4(1.0f)) << "one colour, the caller's";
            for (glm::vec2 p : {t.a, t.b, t.c}) {
                EXPECT_LE(std::abs(p.x), 30.01f);
                EXPECT_LE(std::abs(p.y), 30.01f);
            }
        }
        const float area = FilledArea(name, {80, 60}, FillMethod::None, 1);
        // For the 60 x 60 square the drawn area has to lie between 360 and 2880.
        EXPECT_GT(area, 0.1f * 60 * 60);
        EXPECT_LT(area, 0.8f * 60 * 60);
    }
    for (std::size_t i = 0; i < shapes.size(); ++i)
        for (std::size_t j = i + 1; j < shapes.size(); ++j) {
            const bool same = shapes[i].size() == shapes[j].size() &&
                              std::equal(shapes[i].begin(), shapes[i].end(), shapes[j].begin(),
                                         [](const ShapeTriangle& a, const ShapeTriangle& b) {
                                             return a.a == b.a && a.b == b.b && a.c == b.c;
                                         });
            EXPECT_FALSE(same) << names[i] << " and " << names[j];
        }
    std::vector<ShapeTriangle> left, right;
    BuildShape("chevronLeft", {60, 60}, left);
    BuildShape("chevronRight", {60, 60}, right);
    // Every corner of the one, mirrored, is a corner of the other.
    auto corners = [](const std::vector<ShapeTriangle>& shape, float mirror) {
        // The two shapes may list their triangles in another order and repeat shared corners, so
        // the corners are rounded, sorted and stripped of duplicates before they are compared.
        // Sorting comes first because std::unique removes only equal neighbours.
        std::vector<std::pair<float, float>> out;
        for (const ShapeTriangle& t : shape)
            for (glm::vec2 p : {t.a, t.b, t.c})
                out.emplace_back(std::round(p.x * mirror * 1000) / 1000,
                                 std::round(p.y * 1000) / 1000);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    };
    EXPECT_EQ(corners(left, -1.0f), corners(right, 1.0f));
    EXPECT_FALSE(IsInkIcon("coin")) << "a coin keeps its gold";
}

class WidgetPainting : public ::testing::Test {
  protected:
    // Loaded once for the suite, as its tests all use the same atlas. If loading fails, atlas_
    // stays empty and SetUp skips each test.
    static void SetUpTestSuite() {
        atlas_ = FontAtlas::Load(FontAtlas::kDefaultPath, 64.0f, nullptr);
    }
    void SetUp() override {
        if (!atlas_) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    }
    Text& AddText(const char* name, glm::vec2 at, const char* value) {
        auto& o = h.engine().CreateObject(name);
        o.transform().SetPosition({at.x, at.y, 0});
        auto& t = o.AddComponent<Text>();
        t.size = {300, 60};
        t.SetText(value);
        return t;
    }
    // Places the button at (288, 512), the middle of the 576 x 1024 screen; the icon checks
    // measure against that 288.
    Button& AddButton(const char* name, const char* label, const char* icon, IconPlace place) {
        auto& o = h.engine().CreateObject(name);
        o.transform().SetPosition({288, 512, 0});
        auto& b = o.AddComponent<Button>();
        b.size = {240, 70};
        b.label = label;
        b.icon = icon;
        b.iconPlace = place;
        return b;
    }
    // The painters are given a pointer to this atlas, and being static it outlives them.
    static inline std::optional<FontAtlas> atlas_;
    test::Harness h;
};

TEST_F(WidgetPainting, TextsAreLaidOutAgainOnlyWhenTheyChange) {
    Text& score = AddText("score_Text", {288, 900}, "00");
    UiPainter painter(&*atlas_);
    UiBatch batch;
    painter.Paint(h.engine(), batch);
    painter.Paint(h.engine(), batch);
    EXPECT_EQ(painter.layouts(), 1);

    // Moving the text (a tween) reuses its glyphs at the new place.
    batch.Clear();
    painter.Paint(h.engine(), batch);
    const float before = batch.vertices.front().position.y;
    score.transform().SetPosition({288, 800, 0});
    batch.Clear();
    painter.Paint(h.engine(), batch);
    // The text went from y = 900 to 800, so its first vertex must be 100 lower. The unchanged
    // layout count below shows that the glyphs were moved, not laid out afresh.
    EXPECT_NEAR(batch.vertices.front().position.y, before - 100, 1e-3f);
    EXPECT_EQ(painter.layouts(), 1);

    score.SetText("00");  // same value: no new revision
    painter.Paint(h.engine(), batch);
    EXPECT_EQ(painter.layouts(), 1);
    score.SetText("12");
    painter.Paint(h.engine(), batch);
    EXPECT_EQ(painter.layouts(), 2);
}

TEST_F(WidgetPainting, HiddenWidgetsAreLeftOutAndHigherLayersComeLater) {
    // Made first, drawn last: the layer decides.
    Text& high = AddText("high", {400, 400}, "B");
    Text& low = AddText("low", {100, 100}, "A");
    high.layer = 2;
    low.layer = 1;
    Text& hidden = AddText("hidden", {288, 512}, "C");
    hidden.gameObject().SetActive(false);
    UiPainter painter(&*atlas_);
    UiBatch batch;
    painter.Paint(h.engine(), batch);
    ASSERT_EQ(batch.vertices.size(), 12u) << "two glyphs of six vertices";
    // The first vertex has to belong to "low", near x = 100, and the last to "high", near 400.
    // "hidden" would have added six more vertices.
    EXPECT_LT(batch.vertices.front().position.x, 200.0f);
    EXPECT_GT(batch.vertices.back().position.x, 300.0f);
}

TEST_F(WidgetPainting, WhatSitsInAPanelIsDrawnOverItWhateverItsOwnLayer) {
    auto& panelObject = h.engine().CreateObject("gameOverPanel");
    panelObject.transform().SetPosition({288, 520, 0});
    auto& panel = panelObject.AddComponent<Widget>();
    panel.size = {480, 620};
    panel.layer = 5;
    auto& titleObject = h.engine().CreateObject("gameOverTitle", &panelObject);
    titleObject.transform().SetLocalPosition({0, 250, 0});
    auto& title = titleObject.AddComponent<Text>();
    title.SetText("I");
    // The title never sets a layer of its own here; it takes the 5 of its parent panel.
    EXPECT_EQ(UiPainter::EffectiveLayer(title), 5);
    Text& beside = AddText("beside", {100, 100}, "I");
    beside.layer = 5;  // same layer, made later: drawn later
    UiPainter painter(&*atlas_);
    UiBatch batch;
    painter.Paint(h.engine(), batch);
    // Panel first, then the title in it, then the text made after both.
    ASSERT_GE(batch.vertices.size(), 12u);
    const std::size_t n = batch.vertices.size();
    // The last twelve vertices are two glyphs, the title's and then the one beside. The title sits
    // 250 above the panel's centre: 520 + 250 = 770.
    EXPECT_NEAR(batch.vertices[n - 12].position.y, 770, 25) << "the title, over the panel";
    EXPECT_NEAR(batch.vertices[n - 1].position.y, 100, 40);
}

// A button's icon: in place of its label (which it keeps, for tests and screen readers), or
// before or after it with the pair centred and inside the button; a sign in the label's ink, a
// coin in its own colours.
TEST_F(WidgetPainting, AButtonDrawsItsIconInPlaceOfItsLabelOrBesideIt) {
    UiPainter painter(&*atlas_);
    // The left and right ends start inside out, so they mean something only where the matching
    // vertex count is above 0.
    struct Drawn {
        float glyphsLeft = 1e9f, glyphsRight = -1e9f, iconLeft = 1e9f, iconRight = -1e9f;
        int glyphs = 0, icon = 0;
        glm::vec4 iconColor{0.0f};
    };
    // The body and its shadow are the first triangles; glyphs are textured, the icon is not.
    auto paint = [&](const Button& b) {
        UiBatch batch;
        painter.Paint(h.engine(), batch);
        Drawn d;
        std::vector<ShapeTriangle> box;
        // Rebuilds the button's outline to learn how many triangles the painter spends on it.
        // Shadow and body each take that many, at three vertices a triangle; if the button drew
        // anything more before its label and icon, this count would have to follow.
        BuildShape("rounded", b.size, box);
        const std::size_t skip = 2 * box.size() * 3;  // shadow and body
        for (std::size_t i = skip; i < batch.vertices.size(); ++i) {
            const UiVertex& v = batch.vertices[i];
            // Untextured triangles use the batch's white texel, so any other texture coordinate
            // belongs to a glyph.
            if (v.uv != batch.whiteUv) {
                ++d.glyphs;
                d.glyphsLeft = std::min(d.glyphsLeft, v.position.x);
                d.glyphsRight = std::max(d.glyphsRight, v.position.x);
            } else {
                ++d.icon;
                d.iconLeft = std::min(d.iconLeft, v.position.x);
                d.iconRight = std::max(d.iconRight, v.position.x);
                d.iconColor = v.color;
            }
        }
        return d;
    };
    const glm::vec4 ink{0.1f, 0.1f, 0.12f, 1.0f};

    Button& gear = AddButton("SettingsButton", "Settings", "gear", IconPlace::Instead);
    Drawn d = paint(gear);
    EXPECT_EQ(d.glyphs, 0) << "the icon in place of the label";
    EXPECT_GT(d.icon, 0);
    EXPECT_EQ(d.iconColor, ink);
    EXPECT_EQ(gear.label, "Settings") << "the label stays, for whatever reads it";
    EXPECT_EQ(FindButton(h.engine(), "SettingsButton"), &gear);

    gear.iconPlace = IconPlace::Before;
    d = paint(gear);
    EXPECT_GT(d.glyphs, 0);
    EXPECT_LT(d.iconRight, d.glyphsLeft) << "the icon before the label";
    // Halfway between the icon's left end and the label's right end is the middle of the pair,
    // which has to be the button's own x of 288.
    EXPECT_NEAR((d.iconLeft + d.glyphsRight) / 2, 288.0f, 4.0f) << "the pair centred";
    EXPECT_GT(d.iconLeft, 288.0f - 120.0f);
    EXPECT_LT(d.glyphsRight, 288.0f + 120.0f);

    gear.label = "Buy for 500";
    gear.icon = "coin";
    gear.iconPlace = IconPlace::After;
    d = paint(gear);
    EXPECT_GT(d.iconLeft, d.glyphsRight) << "the coin after the price";
    EXPECT_NEAR((d.glyphsLeft + d.iconRight) / 2, 288.0f, 4.0f);
    EXPECT_NE(d.iconColor, ink) << "in its own gold";

    gear.icon.clear();
    d = paint(gear);
    EXPECT_EQ(d.icon, 0) << "no icon: the label alone";
    EXPECT_NEAR((d.glyphsLeft + d.glyphsRight) / 2, 288.0f, 4.0f);
}

TEST(ButtonLooks, PressedIsDarkerAndDisabledIsGreyedOut) {
    test::Harness h;
    auto& b = h.engine().CreateObject("pauseButton").AddComponent<Button>();
    b.color = {0.2f, 0.6f, 1.0f, 1.0f};
    const glm::vec4 normal = UiPainter::ButtonColor(b);
    EXPECT_EQ(normal, b.color);
    b.pressed = true;
    const glm::vec4 pressed = UiPainter::ButtonColor(b);
    EXPECT_LT(pressed.b, normal.b);
    EXPECT_EQ(pressed.a, 1.0f);
    // The button is still marked as pressed here, so the disabled look has to come out even then.
    b.interactable = false;
    const glm::vec4 off = UiPainter::ButtonColor(b);
    // Equal channels mean that no hue is left of the blue set above.
    EXPECT_FLOAT_EQ(off.r, off.g);
    EXPECT_FLOAT_EQ(off.g, off.b);
    EXPECT_LT(off.a, 1.0f);
}

}  // namespace
}  // namespace dl::render

namespace dl::render {
namespace {

// The feedback flourishes as the painter draws them: a pop swells its text and a blink dims its
// widget while they show, and not before or after; a flash covers the screen; a banner draws its
// words.
TEST_F(WidgetPainting, FlourishesChangeTheDrawingOnlyWhileTheyShow) {
    Text& coins = AddText("coinText", {288, 900}, "12");
    auto& hud = h.engine().CreateObject("hud");
    Flourishes& list = hud.AddComponent<Flourishes>();
    UiPainter painter(&*atlas_);
    // Uses a fresh batch for each call, so that a result can be compared with `plain`.
    auto paint = [&] {
        UiBatch batch;
        painter.Paint(h.engine(), batch);
        return batch;
    };
    auto width = [](const UiBatch& b) {
        float lo = 1e9f, hi = -1e9f;
        for (const UiVertex& v : b.vertices) {
            lo = std::min(lo, v.position.x);
            hi = std::max(hi, v.position.x);
        }
        return hi - lo;
    };
    const UiBatch plain = paint();

    Flourish pop;
    pop.kind = FlourishKind::Pop;
    pop.target = coins.gameObject().ref();
    pop.seconds = 0.4f;
    list.Add(pop);
    h.RunFor(0.1);
    EXPECT_GT(width(paint()), width(plain) * 1.1f) << "the counter swells";
    // This makes 0.6 seconds in all, past the pop's 0.4.
    h.RunFor(0.5);
    EXPECT_NEAR(width(paint()), width(plain), 1e-3f) << "and settles";

    Flourish blink;
    blink.kind = FlourishKind::Blink;
    blink.target = coins.gameObject().ref();
    blink.seconds = 1.0f;
    // The second argument delays the start by half a second. The paint right after sees no change,
    // the one at 0.55 is 0.05 into the blink, and by 1.55 the blink has ended, at 1.5.
    list.Add(blink, 0.5f);
    EXPECT_EQ(paint().vertices.front().color.a, plain.vertices.front().color.a) << "not yet";
    h.RunFor(0.55);
    EXPECT_LT(paint().vertices.front().color.a, plain.vertices.front().color.a);
    h.RunFor(1.0);
    EXPECT_EQ(paint().vertices.front().color.a, plain.vertices.front().color.a);

    Flourish flash;
    flash.kind = FlourishKind::Flash;
    flash.seconds = 0.3f;
    list.Add(flash);
    h.Step();
    const UiBatch flashed = paint();
    // The flash lies over the text and both count in full, so it adds 576 * 1024 = 589824 to the
    // plain area.
    EXPECT_NEAR(flashed.Area() - plain.Area(), 576.0f * 1024.0f, 1.0f) << "the whole screen";

    Flourish banner;
    banner.kind = FlourishKind::Banner;
    banner.title = "Inverso";
    banner.line = "Controls reversed!";
    list.Add(banner);
    h.Step(20);
    // The two strings have 7 and 17 characters besides the space, 24 glyphs at six vertices each,
    // so a floor of 20 glyphs leaves some room.
    EXPECT_GT(paint().vertices.size(), plain.vertices.size() + 6 * 20) << "its letters";
}

}  // namespace
}  // namespace dl::render

namespace dl::render {
namespace {

// A balance's counter counts: its text holds the new number at once, while what is drawn goes
// from the number it showed, through the numbers between, to exactly the new one, and then stays;
// a count started mid-count goes on from the number drawn; reduced motion and a hidden counter
// draw the new number at once.
TEST_F(WidgetPainting, ACounterDrawsItsCountAndEndsOnTheExactNumber) {
    Text& coins = AddText("MenuCoins", {288, 900}, "00");
    // CountTo is static and is given no list; this is the one the test adds to the scene, and its
    // end looks in it for counts left behind.
    Flourishes& list = h.engine().CreateObject("hud").AddComponent<Flourishes>();
    UiPainter painter(&*atlas_);
    auto drawn = [&](UiPainter& p, test::Harness& in) {
        UiBatch batch;
        p.Paint(in.engine(), batch);
        return batch.vertices;
    };
    // The glyphs a text showing `value` gets, at the same place.
    test::Harness other;
    // A second scene with its own painter, so that the reference text never shows up in the batch
    // under test. Its place and size have to match the counter's, or the vertices could not agree.
    auto& ref = other.engine().CreateObject("ref");
    ref.transform().SetPosition({288, 900, 0});
    auto& refText = ref.AddComponent<Text>();
    refText.size = coins.size;
    UiPainter refPainter(&*atlas_);
    auto looksLike = [&](const std::string& value) {
        refText.SetText(value);
        const auto want = drawn(refPainter, other), got = drawn(painter, h);
        // The sizes come first: they tell apart numbers of different length, and equal sizes keep
        // the loop from reading past the shorter batch.
        if (want.size() != got.size()) return false;
        for (std::size_t i = 0; i < want.size(); ++i) {
            // Texture coordinates say which glyph is drawn and are compared exactly; positions may
            // differ by rounding.
            if (glm::distance(want[i].position, got[i].position) > 1e-3f || want[i].uv != got[i].uv)
                return false;
        }
        return true;
    };

    Flourishes::CountTo(coins, "250", false);
    EXPECT_EQ(coins.text(), "250") << "the text holds the new number at once";
    // No time has passed yet, so what is drawn is still the old text with its two zeros.
    EXPECT_TRUE(looksLike("00")) << "the count starts from what it showed";
    std::vector<std::int64_t> seen;
    const double from = h.engine().time().realtimeSinceStartup();
    // The last step in the loop is the one that reaches kCountSeconds, so the final number looked
    // at is the end of the count, not one just before it.
    while (h.engine().time().realtimeSinceStartup() - from < Flourishes::kCountSeconds) {
        h.Step();
        const auto age = static_cast<float>(h.engine().time().realtimeSinceStartup() - from);
        const std::int64_t n = Flourishes::Counted(0, 250, age, Flourishes::kCountSeconds);
        // At 0 the old text "00" is expected, not "0".
        EXPECT_TRUE(looksLike(n == 0 ? "00" : std::to_string(n))) << age;
        // Records a number once for as long as it stays the same, so the length of the list tells
        // how many changes were seen.
        if (seen.empty() || seen.back() != n) seen.push_back(n);
    }
    EXPECT_GT(seen.size(), 10u) << "it passes through the numbers between";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 250);
    EXPECT_TRUE(looksLike("250"));
    h.RunFor(1.0);
    EXPECT_TRUE(looksLike("250")) << "and stays there";

    // Down, and a second change mid-count: on from the number drawn, not from the old text.
    Flourishes::CountTo(coins, "100", false);
    h.RunFor(0.2);
    const std::int64_t midway = Flourishes::Counted(250, 100, 0.2f, Flourishes::kCountSeconds);
    // Makes sure that 0.2 seconds falls inside the count. If it had already reached 100, the check
    // below could not tell the number drawn from the old text.
    ASSERT_GT(midway, 100);
    ASSERT_LT(midway, 250);
    Flourishes::CountTo(coins, "40", false);
    EXPECT_EQ(coins.text(), "40");
    EXPECT_TRUE(looksLike(std::to_string(midway)));
    h.RunFor(Flourishes::kCountSeconds);
    EXPECT_TRUE(looksLike("40"));

    // No count: reduced motion, a counter not on screen, a text that is no number, the same one.
    struct Case {
        const char* what;
        bool reducedMotion;
        bool shown;
        const char* value;
    };
    // Each case starts from the text the one before left: 40, 75, 80, 80. "unchanged" is a case of
    // the same value only because "hidden" has set "80" just before, so the order matters.
    for (const Case& c :
         {Case{"reduced motion", true, true, "75"}, Case{"hidden", false, false, "80"},
          Case{"unchanged", false, true, "80"}, Case{"not a number", false, true, "x2"}}) {
        SCOPED_TRACE(c.what);
        // The counter is hidden while CountTo runs, which is what the case tests. It is shown
        // again below, because an inactive widget is not painted and there would be nothing to
        // compare.
        coins.gameObject().SetActive(c.shown);
        Flourishes::CountTo(coins, c.value, c.reducedMotion);
        EXPECT_EQ(coins.text(), c.value);
        coins.gameObject().SetActive(true);
        EXPECT_TRUE(looksLike(c.value)) << "the new text at once";
        // The whole list is searched, so the counts started earlier in the test have to be gone by
        // now too.
        EXPECT_TRUE(std::none_of(list.all().begin(), list.all().end(),
                                 [](const Flourish& f) { return f.kind == FlourishKind::Count; }));
    }
}

}  // namespace
}  // namespace dl::render
