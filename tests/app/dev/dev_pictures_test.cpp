// The multi-camera screenshot's pictures: the layout views put each point of the track where
// their markup says it is, and the small picture operations paste, shrink and blend correctly.
#include <gtest/gtest.h>

#include <glm/vec4.hpp>

#include "app/dev/layout_views.hpp"
#include "app/dev/picture.hpp"

namespace dl::app {
namespace {

// Where the strip's own camera draws a world point: pixel in the picture, and whether it lies
// between the near and far planes.
struct Drawn {
    glm::vec2 pixel{0.0f};
    bool inDepth = false;
};

Drawn Project(const LayoutStrip& s, glm::vec3 world) {
    const glm::vec4 clip = s.view.projection * s.view.view * glm::vec4(world, 1.0f);
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {{static_cast<float>(s.origin.x) + (ndc.x + 1.0f) * 0.5f * static_cast<float>(s.size.x),
             static_cast<float>(s.origin.y) + (1.0f - ndc.y) * 0.5f * static_cast<float>(s.size.y)},
            ndc.z >= -1.0f && ndc.z <= 1.0f};
}

const LayoutStrip& StripOf(const LayoutPlan& plan, float z) {
    return plan.strips[static_cast<std::size_t>((z - plan.zStart) / plan.stripLength)];
}

TEST(LayoutViews, EachStripDrawsAPointWhereTheMarkupPutsIt) {
    const float zStart = 137.0f;
    for (const LayoutPlan& plan : {FromAbove(zStart), FromTheSide(zStart)}) {
        SCOPED_TRACE(plan.fromAbove ? "from above" : "from the side");
        // The strips tile the picture and the stretch without gaps.
        float z = zStart;
        for (const LayoutStrip& s : plan.strips) {
            EXPECT_FLOAT_EQ(s.zFrom, z);
            z += plan.stripLength;
        }
        EXPECT_FLOAT_EQ(z - zStart, LayoutPlan::kLength);
        // Lanes, the ground, a train's roof, at several distances along the stretch.
        for (float along : {0.5f, 60.0f, 170.0f, 171.0f, 300.0f, 511.0f}) {
            for (glm::vec3 offset : {glm::vec3(-5, 0, 0), glm::vec3(0, 4, 0), glm::vec3(5, 2, 0)}) {
                const glm::vec3 world = offset + glm::vec3(0, 0, zStart + along);
                const auto marked = plan.PixelOf(world);
                ASSERT_TRUE(marked) << along;
                const Drawn drawn = Project(StripOf(plan, world.z), world);
                EXPECT_NEAR(drawn.pixel.x, static_cast<float>(marked->x), 1.0f) << along;
                EXPECT_NEAR(drawn.pixel.y, static_cast<float>(marked->y), 1.0f) << along;
                EXPECT_TRUE(drawn.inDepth) << along;
            }
        }
        EXPECT_FALSE(plan.PixelOf({0, 0, zStart - 1.0f}));
        EXPECT_FALSE(plan.PixelOf({0, 0, zStart + LayoutPlan::kLength + 1.0f}));
    }
}

TEST(LayoutViews, AheadIsUpFromAboveAndRightFromTheSideUnmirrored) {
    const LayoutPlan above = FromAbove(0.0f);
    const auto near = above.PixelOf({0, 0, 10}), far = above.PixelOf({0, 0, 20});
    const auto right = above.PixelOf({5, 0, 10});
    EXPECT_LT(far->y, near->y);
    EXPECT_GT(right->x, near->x) << "the right lane is on the right";

    const LayoutPlan side = FromTheSide(0.0f);
    const auto a = side.PixelOf({0, 0, 10}), b = side.PixelOf({0, 0, 20}),
               up = side.PixelOf({0, 5, 10});
    EXPECT_GT(b->x, a->x);
    EXPECT_LT(up->y, a->y);
}

TEST(LayoutViews, FromTheSideTheSceneryBesideTheTrackIsCutAway) {
    const LayoutPlan side = FromTheSide(0.0f);
    const LayoutStrip& s = side.strips.front();
    EXPECT_TRUE(Project(s, {5, 1, 10}).inDepth);    // the right lane
    EXPECT_TRUE(Project(s, {-5, 1, 10}).inDepth);   // the left lane
    EXPECT_FALSE(Project(s, {25, 1, 10}).inDepth);  // a building on the right
    EXPECT_FALSE(Project(s, {-25, 1, 10}).inDepth);
    for (const LayoutStrip& strip : side.strips) EXPECT_TRUE(strip.view.flat);
}

glm::ivec4 PixelAt(const render::RgbaImage& image, int x, int y) {
    const std::uint8_t* p =
        image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(Pictures, PasteClipsAndShrinkAverages) {
    render::RgbaImage board = Blank(4, 4, {0, 0, 0, 1});
    const render::RgbaImage white = Blank(3, 3, {1, 1, 1, 1});
    Paste(board, white, 2, -2);  // hangs over the right and the top edges
    EXPECT_EQ(PixelAt(board, 2, 0), glm::ivec4(255, 255, 255, 255));
    EXPECT_EQ(PixelAt(board, 3, 0), glm::ivec4(255, 255, 255, 255));
    EXPECT_EQ(PixelAt(board, 3, 1), glm::ivec4(0, 0, 0, 255));
    EXPECT_EQ(PixelAt(board, 1, 0), glm::ivec4(0, 0, 0, 255));

    // Half size: each pixel the mean of a 2 x 2 block.
    const render::RgbaImage half = Resized(board, 2, 2);
    ASSERT_EQ(half.width, 2);
    EXPECT_EQ(PixelAt(half, 1, 0).r, 255 / 2);  // two of its four white
    EXPECT_EQ(PixelAt(half, 0, 0).r, 0);
    EXPECT_EQ(PixelAt(half, 1, 1).r, 0);
    EXPECT_EQ(PixelAt(half, 1, 0).a, 255);
}

TEST(Pictures, FillBlendsByAlphaInsideThePicture) {
    render::RgbaImage image = Blank(3, 1, {0, 0, 0, 1});
    FillRect(image, -5, 0, 2, 1, {1, 0, 0, 0.5f});
    EXPECT_EQ(PixelAt(image, 0, 0), glm::ivec4(128, 0, 0, 255));
    EXPECT_EQ(PixelAt(image, 1, 0), glm::ivec4(128, 0, 0, 255));
    EXPECT_EQ(PixelAt(image, 2, 0), glm::ivec4(0, 0, 0, 255));
}

}  // namespace
}  // namespace dl::app
