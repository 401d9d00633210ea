// The game's sprites and icons, drawn as an Image shows them.
#include "looks/sprites.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace dl::looks {
namespace {

using render::ShapeTriangle;

// Plain shapes skip the direct call, since the renderer draws those itself. Each remaining name
// must be built by the sprite code.
TEST(Sprites, KnownNamesDrawInsideTheirBoxAndOthersAreLeftToTheRenderer) {
    for (const char* name :
         {"rounded", "circle", "ring",       "coin",      "gem",        "pause",   "play",
          "star",    "score",  "best",       "bar",       "magnet",     "jetpack", "multiplier",
          "inverso", "jump",   "hoverboard", "character", "character7", "gift",    "check"}) {
        EXPECT_TRUE(IsKnownSprite(name)) << name;
        std::vector<ShapeTriangle> shape;
        if (!render::IsPlainShape(name)) {
            EXPECT_TRUE(BuildSprite(name, {80, 60}, shape)) << name;
        }
        // Drawing through the renderer, with BuildSprite handed in as the callback, covers plain
        // shapes and sprites alike.
        render::BuildSprite(name, {80, 60}, &BuildSprite, shape);
        ASSERT_FALSE(shape.empty()) << name;
        for (const ShapeTriangle& t : shape) {
            for (glm::vec2 p : {t.a, t.b, t.c}) {
                // Points are relative to the centre of the box, so 80 by 60 allows 40 either way
                // across and 30 up and down. The extra 0.01 absorbs float rounding.
                EXPECT_LE(std::abs(p.x), 40.01f) << name;
                EXPECT_LE(std::abs(p.y), 30.01f) << name;
            }
        }
    }
    EXPECT_FALSE(IsKnownSprite("no such picture"));
    std::vector<ShapeTriangle> shape;
    EXPECT_FALSE(BuildSprite("no such picture", {80, 60}, shape)) << "the renderer's rectangle";
}

}  // namespace
}  // namespace dl::looks
