/*
 * Checks how an image of one byte per texel is reduced step by step to 1 × 1. HalvedLevels takes
 * the bytes with their width and height and returns the levels below the image, without the image
 * itself, so a 1 × 1 input gives an empty list. The tests pin down the rounding, the sizes, the
 * fate of an odd row or column, and the empty answer for sizes that don't fit the bytes.
 */
#include "platform/render/mip_chain.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace dl::render {
namespace {

TEST(HalvedLevels, EachTexelIsTheRoundedMeanOfTheBlockAbove) {
    // 4 × 2: two 2 × 2 blocks, then their mean.
    const std::vector<std::uint8_t> image{0,   255, 10, 20,  //
                                          255, 0,   30, 41};
    const std::vector<MipLevel> levels = HalvedLevels(image, 4, 2);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].width, 2);
    EXPECT_EQ(levels[0].height, 1);
    // 510 / 4 = 127.5 rounds up; 101 / 4 = 25.25 rounds down.
    EXPECT_EQ(levels[0].texels, (std::vector<std::uint8_t>{128, 25}));
    EXPECT_EQ(levels[1].width, 1);
    EXPECT_EQ(levels[1].height, 1);
    // Averaged from the rounded texels above: (128 + 25) / 2 = 76.5, which rounds up to 77. The
    // exact means, (127.5 + 25.25) / 2 = 76.375, would give 76.
    EXPECT_EQ(levels[1].texels, (std::vector<std::uint8_t>{77}));
}

TEST(HalvedLevels, SizesGoDownToOneByOneAsTheDriverWouldMakeThem) {
    struct Case {
        int width, height;
        std::vector<std::pair<int, int>> sizes;
    };
    // A side halves rounding down but stops at 1: 5 × 3 gives 2 × 1, then 1 × 1.
    const std::vector<Case> cases{
        {1024,
         1024,
         {{512, 512},
          {256, 256},
          {128, 128},
          {64, 64},
          {32, 32},
          {16, 16},
          {8, 8},
          {4, 4},
          {2, 2},
          {1, 1}}},
        {8, 2, {{4, 1}, {2, 1}, {1, 1}}},
        {5, 3, {{2, 1}, {1, 1}}},
        {1, 4, {{1, 2}, {1, 1}}},
        {1, 1, {}},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> image(static_cast<std::size_t>(c.width * c.height), 200);
        const std::vector<MipLevel> levels = HalvedLevels(image, c.width, c.height);
        std::vector<std::pair<int, int>> sizes;
        for (const MipLevel& m : levels) {
            sizes.emplace_back(m.width, m.height);
            EXPECT_EQ(m.texels.size(), static_cast<std::size_t>(m.width * m.height));
            // A flat image stays flat at every level, odd edges included.
            for (std::uint8_t t : m.texels) EXPECT_EQ(t, 200);
        }
        EXPECT_EQ(sizes, c.sizes) << c.width << " x " << c.height;
    }
}

TEST(HalvedLevels, AnOddEdgeAveragesWhatIsLeftOfItsBlock) {
    // 3 × 1: the first texel of level 1 is the mean of 0 and 100 (the third texel is dropped
    // with the odd column, as a halving rounds down).
    const std::vector<MipLevel> levels = HalvedLevels({0, 100, 250}, 3, 1);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].texels, (std::vector<std::uint8_t>{50}));
    // 1 × 3: the single column's pairs.
    const std::vector<MipLevel> tall = HalvedLevels({10, 20, 250}, 1, 3);
    ASSERT_EQ(tall.size(), 1u);
    EXPECT_EQ(tall[0].texels, (std::vector<std::uint8_t>{15}));
}

TEST(HalvedLevels, ABadSizeGivesNothing) {
    EXPECT_TRUE(HalvedLevels({}, 0, 0).empty());
    EXPECT_TRUE(HalvedLevels({1, 2, 3}, 2, 2).empty());
    // -1 × -2 is 2, the number of bytes given, so a check of the product alone would let this size
    // through.
    EXPECT_TRUE(HalvedLevels({1, 2}, -1, -2).empty());
}

}  // namespace
}  // namespace dl::render
