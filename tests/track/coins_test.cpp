/*
 * Checks where coin rows and coin groups land for a given centre lane, and that each is laid with
 * some seeds and left out with others. Every seed gets a fresh world with one block; the positions
 * read from the pools are judged at once, and the starts seen are gathered in sets that are
 * compared with the expected ones after the last seed.
 */
#include <gtest/gtest.h>

#include <set>

#include "track/block_manager.hpp"
#include "track/object_pooling_manager.hpp"
#include "track_world.hpp"

namespace dl {
namespace {

using test::Block;
using test::TrackWorld;

struct CoinCase {
    const char* name;
    const char* center;         // the side lanes hold slanted trains: no coins there
    std::set<float> rowStarts;  // z of each row's first coin, ahead of the block's origin
    std::set<float> groups;     // z of each group, ahead of the block's origin
};

class BlockCoins : public ::testing::TestWithParam<CoinCase> {};

// A block at (100, 7, 50): rows take the lane's x alone and the fixed height -1.5; groups take
// the lane's x and 10 above the block.
TEST_P(BlockCoins, LieAtTheirSlotsInTheLaneAndOnlyWhereTheLayoutAllows) {
    const auto& c = GetParam();
    // No axis is zero, so each placement rule shows: a row that wrongly added the block's position
    // would lie at x = 100 or y = 5.5 instead of 0 and -1.5.
    const glm::vec3 origin{100.0f, 7.0f, 50.0f};
    std::set<float> rowsSeen, groupsSeen;
    int seedsWithoutAll = 0;
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        std::string side;
        for (std::size_t i = 0; i < std::string(c.center).size(); i += 2) side += i ? " S" : "S";
        data::TrackData t = test::SmallTrack();
        t.minNoOfPlatform = 0;
        t.blockPrefabs = {Block("Coins", side, c.center, side)};
        t.testBlocks = {"Coins"};
        TrackWorld w(t, seed);
        BlockManager::instance->GenerateBlock(origin);
        w.h.Step();
        const auto* pools = ObjectPoolingManager::instance;

        std::map<float, int> coinsPerRow;
        for (GameObject* coin : test::ActiveCopies(*pools->coinPool)) {
            const glm::vec3 p = coin->transform().position();
            EXPECT_EQ(p.x, 0.0f) << "the centre lane's x, without the block's";
            EXPECT_EQ(p.y, -1.5f);
            const float ahead = p.z - origin.z;
            bool inRow = false;
            // A row is three coins 6 apart, so a start of 23 covers 23, 29 and 35. The next slot's
            // row starts at 41, so no coin can match two rows.
            for (float start : c.rowStarts) {
                for (int k = 0; k < 3; ++k) {
                    if (ahead == start + 6.0f * static_cast<float>(k)) {
                        coinsPerRow[start] += 1;
                        inRow = true;
                    }
                }
            }
            EXPECT_TRUE(inRow) << "a coin " << ahead << " ahead, in no row";
        }
        for (auto [start, n] : coinsPerRow) {
            EXPECT_EQ(n, 3) << "row at " << start;
            rowsSeen.insert(start);
        }
        for (GameObject* group : test::ActiveCopies(*pools->coinGroupPool)) {
            const glm::vec3 p = group->transform().position();
            EXPECT_EQ(p.x, 0.0f);
            EXPECT_EQ(p.y, origin.y + 10.0f);
            EXPECT_TRUE(c.groups.count(p.z - origin.z)) << "a group " << p.z - origin.z << " ahead";
            groupsSeen.insert(p.z - origin.z);
        }
        // Counts seeds that laid fewer pieces than the layout allows. "T N B" allows two rows and
        // one group, so any total below 3 counts; a lane that allows nothing can never count,
        // which is why the final check skips it.
        if (coinsPerRow.size() + test::ActiveCopies(*pools->coinGroupPool).size() <
            c.rowStarts.size() + c.groups.size())
            ++seedsWithoutAll;
    }
    EXPECT_EQ(rowsSeen, c.rowStarts) << "every allowed row is laid with some seed";
    EXPECT_EQ(groupsSeen, c.groups);
    if (!c.rowStarts.empty() || !c.groups.empty()) {
        EXPECT_GT(seedsWithoutAll, 0) << "each row or group is laid with chance one half";
    }
}

// Positions follow from the slot: rows start at 23 + 18 * slot and groups lie at 27 + 18 * slot.
// In "T N B" the rows are therefore at 41 and 59 and the group at 27.
INSTANTIATE_TEST_SUITE_P(
    Slots, BlockCoins,
    ::testing::Values(CoinCase{"FreeSlotGetsARow", "N", {23.0f}, {}},
                      CoinCase{"BarricadeSlotGetsARowInItsLane", "B", {23.0f}, {}},
                      CoinCase{"TrainSlotGetsAGroupAndNoRow", "T", {}, {27.0f}},
                      CoinCase{"SlantTrainSlotGetsNothing", "S", {}, {}},
                      CoinCase{"EachSlotShiftsBy18", "T N B", {41.0f, 59.0f}, {27.0f}},
                      CoinCase{"AllTrainsNoRows", "T T T", {}, {27.0f, 45.0f, 63.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dl
