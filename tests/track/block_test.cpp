/*
 * Lays blocks through BlockManager::GenerateBlock in a small track world and checks which block is
 * chosen, what lands in each slot, how side layouts mirror and in which order random numbers are
 * drawn. A test builds a TrackWorld from NoSegments, asks for blocks at chosen positions, and then
 * reads either the children of "All Blocks" or the active copies in the object pools. Tests that
 * read the pools step one frame first. PlacedInLane turns pool positions back into slot numbers,
 * so those tests lay their block at the origin. Both managers are reached through static
 * instances, so only one world may be alive at a time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "track/block_manager.hpp"
#include "track/object_pooling_manager.hpp"
#include "track_world.hpp"

namespace dl {
namespace {

using test::Block;
using test::TrackWorld;

// A track that lays nothing by itself: blocks are asked for by the test.
data::TrackData NoSegments(std::vector<data::BlockData> prefabs,
                           std::vector<std::string> tests = {}) {
    data::TrackData t = test::SmallTrack();
    // Zero platforms keep the track from asking for blocks of its own, which would add to the
    // counts and use up random draws that the tests rely on.
    t.minNoOfPlatform = 0;
    t.blockPrefabs = std::move(prefabs);
    t.testBlocks = std::move(tests);
    return t;
}

// Names come in child order, which the callers read as the order of the GenerateBlock calls.
std::vector<std::string> BlockNames(TrackWorld& w) {
    std::vector<std::string> names;
    for (const GameObject* b : w.h.engine().Find("All Blocks")->children())
        names.push_back(b->name());
    return names;
}

// The two inner scopes matter: the first world is destroyed before the second is built, because
// both are reached through BlockManager::instance.
TEST(BlockChoice, TestBlocksGoInTurnAndTheFirstBlockComesOnlyFirst) {
    {
        TrackWorld w(NoSegments(
            {Block("A", "N", "N", "N"), Block("B", "N", "N", "N"), Block("C", "N", "N", "N")},
            {"A", "B", "C"}));
        // Four calls over three test blocks show the wrap: the call with i = 3 gives "A" again, at
        // z = 300.
        for (int i = 0; i < 4; ++i) BlockManager::instance->GenerateBlock({0.0f, 0.0f, 100.0f * i});
        EXPECT_EQ(BlockNames(w), (std::vector<std::string>{"A", "B", "C", "A"}));
        EXPECT_TRUE(BlockManager::instance->isFirstBlock)
            << "test blocks leave the first block alone";
        EXPECT_EQ(w.h.engine().Find("All Blocks")->children()[3]->transform().position().z, 300.0f);
    }
    {
        // Without test blocks the first call gives "First" and the other 29 choose between P and
        // Q, enough calls for both to turn up.
        TrackWorld w(NoSegments({Block("P", "N", "N", "N"), Block("Q", "N", "N", "N")}));
        for (int i = 0; i < 30; ++i)
            BlockManager::instance->GenerateBlock({0.0f, 0.0f, 100.0f * i});
        const auto names = BlockNames(w);
        EXPECT_EQ(names.front(), "First");
        EXPECT_EQ(std::count(names.begin(), names.end(), "First"), 1);
        EXPECT_GT(std::count(names.begin(), names.end(), "P"), 0);
        EXPECT_GT(std::count(names.begin(), names.end(), "Q"), 0);
    }
}

// What the pools have placed, by slot of a block at the origin with the default slot geometry.
struct Placed {
    std::map<int, std::string> item;  // slot -> "Red", "Green", "Slant", "Small", "Large"
};

// Lists the trains and barricades whose x equals laneX; coins are not looked at. The exact float
// comparison works because lane centres such as -5, 0 and 5 have exact float values.
Placed PlacedInLane(float laneX) {
    Placed out;
    const auto* pools = ObjectPoolingManager::instance;
    const std::pair<ObjectPooling*, const char*> kinds[] = {{pools->redTrainPool, "Red"},
                                                            {pools->greenTrainPool, "Green"},
                                                            {pools->slantTrainPool, "Slant"},
                                                            {pools->smallBarigadePool, "Small"},
                                                            {pools->largeBarigadePool, "Large"}};
    for (auto [pool, kind] : kinds) {
        for (GameObject* item : test::ActiveCopies(*pool)) {
            const glm::vec3 p = item->transform().position();
            if (p.x != laneX) continue;
            // Slot 0 lies at z = 20 and each further slot 18 on, so z = 56 gives 36 / 18 = slot 2.
            // Rounding alone would also accept z = 57, hence the exact check that follows.
            const int slot = static_cast<int>(std::lround((p.z - 20.0f) / 18.0f));
            EXPECT_EQ(p.z, 20.0f + 18.0f * static_cast<float>(slot)) << kind << " off its slot";
            // emplace refuses a key that is already there, so a second item in the same slot and
            // lane fails here instead of replacing the first.
            EXPECT_TRUE(out.item.emplace(slot, kind).second) << "two items in slot " << slot;
        }
    }
    return out;
}

struct ColumnCase {
    const char* name;
    // Slot letters are separated by single spaces, so slot s is character 2s here but character s
    // in `kinds` and `trains`.
    const char* column;
    // One letter per slot: N nothing, T car, S slanted train, B barricade; cars of one train share
    // a digit in `trains` (0 for no car).
    const char* kinds;
    const char* trains;
};

class Columns : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(Columns, EachSlotGetsItsItemAndEachTrainOneColour) {
    const auto& c = GetParam();
    std::set<bool> sameColourSeen;  // whether trains 1 and 2 had the same colour, over the seeds
    // One seed shows the two trains either alike or different, never both; several seeds are
    // needed to see both outcomes.
    for (std::uint32_t seed = 1; seed <= 16; ++seed) {
        // The centre lane is never mirrored.
        std::string blank;
        // Steps over letter and space together: "T S T" has 5 characters, so i = 0, 2, 4 builds "N
        // N N", a side lane with as many slots as the column.
        for (std::size_t i = 0; i < std::string(c.column).size(); i += 2) blank += i ? " N" : "N";
        TrackWorld w(NoSegments({Block("Col", blank, c.column, blank)}, {"Col"}), seed);
        BlockManager::instance->GenerateBlock({0.0f, 0.0f, 0.0f});
        w.h.Step();
        const Placed placed = PlacedInLane(0.0f);
        std::map<char, std::set<std::string>> colours;
        const std::string kinds = c.kinds;
        for (int s = 0; s < static_cast<int>(kinds.size()); ++s) {
            const auto it = placed.item.find(s);
            // An empty slot has no map entry and becomes "", which no kind is called, so the N
            // case can compare against it.
            const std::string got = it == placed.item.end() ? "" : it->second;
            switch (kinds[static_cast<std::size_t>(s)]) {
                case 'N':
                    EXPECT_EQ(got, "") << "slot " << s;
                    break;
                case 'S':
                    EXPECT_EQ(got, "Slant") << "slot " << s;
                    break;
                case 'B':
                    EXPECT_TRUE(got == "Small" || got == "Large") << "slot " << s << ": " << got;
                    break;
                case 'T':
                    EXPECT_TRUE(got == "Red" || got == "Green") << "slot " << s << ": " << got;
                    colours[c.trains[s]].insert(got);
                    break;
            }
        }
        for (const auto& [train, set] : colours)
            EXPECT_EQ(set.size(), 1u) << "train " << train << ", seed " << seed;
        // Stores true for equal colours and false for different ones; a set of size 2 at the end
        // means both happened. Columns with fewer than two trains add nothing.
        if (colours.count('1') && colours.count('2'))
            sameColourSeen.insert(*colours['1'].begin() == *colours['2'].begin());
    }
    if (std::string(c.trains).find('2') != std::string::npos) {
        EXPECT_EQ(sameColourSeen.size(), 2u) << "the two trains' colours are drawn independently";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, Columns,
    ::testing::Values(ColumnCase{"TwoTrainsSplitByAGap", "T T N T T", "TTNTT", "11022"},
                      ColumnCase{"RampBetweenTwoCars", "T S T", "TST", "102"},
                      ColumnCase{"BarricadeEndsATrain", "T T B T", "TTBT", "1102"},
                      ColumnCase{"EmptyColumn", "N N N", "NNN", "000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BlockMirror, ASideLayoutShowsOnEitherSideAndTheCentreStays) {
    TrackWorld w(NoSegments({Block("Left car", "T", "N", "N"), Block("Centre car", "N", "T", "N")},
                            {"Left car", "Centre car"}));
    // The two test blocks alternate, so "Left car" lies at multiples of 100 and "Centre car" 50
    // further on. For i = 3 the car is at 170, and (170 - 20) % 100 = 50 marks it as a centre one.
    for (int i = 0; i < 400; ++i) BlockManager::instance->GenerateBlock({0.0f, 0.0f, 50.0f * i});
    w.h.Step();
    std::map<float, int> byLane;
    const auto* pools = ObjectPoolingManager::instance;
    for (ObjectPooling* pool : {pools->redTrainPool, pools->greenTrainPool}) {
        for (GameObject* car : test::ActiveCopies(*pool)) {
            const bool leftCarBlock =
                static_cast<int>(car->transform().position().z - 20.0f) % 100 == 0;
            byLane[car->transform().position().x] += 1;
            if (!leftCarBlock) {
                EXPECT_EQ(car->transform().position().x, 0.0f) << "a centre layout never moves";
            }
        }
    }
    EXPECT_EQ(byLane[0.0f], 200);
    EXPECT_EQ(byLane[-5.0f] + byLane[5.0f], 200);
    // With even odds about 100 of the 200 side cars go each way, with a standard deviation near 7,
    // so 70 leaves wide room for chance.
    EXPECT_GT(byLane[5.0f], 70) << "mirrored in about half of the blocks";
    EXPECT_GT(byLane[-5.0f], 70);
}

// The documented order of the random draws, replayed on a second source with the same seed:
// mirror; then lane by lane the colour of each new train and the kind of each barricade; then the
// coin rows slot by slot and left to right; then the coin groups in the same order.
TEST(BlockDraws, FollowTheDocumentedOrderSoASeedReplaysTheSameBlock) {
    // The left lane holds two trains split by a barricade, the centre one train of two cars. This
    // block takes 15 draws: 1 for the mirror, 5 for colours and barricades, 5 for coin rows and 4
    // for coin groups.
    const char* layout[3] = {"T B T", "N T T", "B N N"};
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        TrackWorld w(NoSegments({Block("Mixed", layout[0], layout[1], layout[2])}, {"Mixed"}),
                     seed);
        BlockManager::instance->GenerateBlock({0.0f, 0.0f, 0.0f});
        w.h.Step();

        // The replay must take exactly the draws the manager takes, in step with it. One draw more
        // or less shifts every later value, so a new random choice in block generation has to be
        // added here at the same point.
        Random r(seed);
        std::array<std::vector<ItemType>, 3> lanes = {test::Lane(layout[0]), test::Lane(layout[1]),
                                                      test::Lane(layout[2])};
        if (r.Value() < 0.5f) std::swap(lanes[0], lanes[2]);
        std::map<std::pair<int, int>, std::string> items;  // (lane, slot) -> kind
        for (int lane = 0; lane < 3; ++lane) {
            std::string colour;
            for (int s = 0; s < 3; ++s) {
                const ItemType it = lanes[lane][s];
                // Any slot without a car ends the train, so the next car draws a fresh colour: "T
                // B T" draws two, "N T T" only one.
                if (it != ItemType::Train) colour.clear();
                if (it == ItemType::Train) {
                    if (colour.empty()) colour = r.Range(0, 2) == 0 ? "Red" : "Green";
                    items[{lane, s}] = colour;
                } else if (it == ItemType::Barigade) {
                    items[{lane, s}] = r.Value() < 0.5f ? "Small" : "Large";
                }
            }
        }
        std::set<std::pair<int, int>> rows, groups;
        for (int s = 0; s < 3; ++s) {
            for (int lane = 0; lane < 3; ++lane) {
                const ItemType it = lanes[lane][s];
                // The && order matters: r.Value() runs only for slots that may hold a row, so
                // trains use up no draw in this pass.
                if ((it == ItemType::None || it == ItemType::Barigade) && r.Value() >= 0.5f)
                    rows.insert({lane, s});
            }
        }
        // Groups need a pass of their own because their draws follow those of all rows; merging
        // the loops would interleave them.
        for (int s = 0; s < 3; ++s) {
            for (int lane = 0; lane < 3; ++lane) {
                if (lanes[lane][s] == ItemType::Train && r.Value() >= 0.5f)
                    groups.insert({lane, s});
            }
        }

        std::map<std::pair<int, int>, std::string> placed;
        for (int lane = 0; lane < 3; ++lane) {
            for (const auto& [slot, kind] : PlacedInLane(-5.0f + 5.0f * lane).item)
                placed[{lane, slot}] = kind;
        }
        EXPECT_EQ(placed, items) << "seed " << seed;
        std::set<std::pair<int, int>> laidRows, laidGroups;
        const auto* pools = ObjectPoolingManager::instance;
        for (GameObject* coin : test::ActiveCopies(*pools->coinPool)) {
            const glm::vec3 p = coin->transform().position();
            // Truncation puts the three coins of a row in one slot: z = 23, 29 and 35 give 0.17,
            // 0.5 and 0.83, all slot 0, where rounding would move the later two to slot 1.
            laidRows.insert({static_cast<int>(std::lround(p.x / 5.0f)) + 1,
                             static_cast<int>((p.z - 20.0f) / 18.0f)});
        }
        for (GameObject* group : test::ActiveCopies(*pools->coinGroupPool)) {
            const glm::vec3 p = group->transform().position();
            laidGroups.insert({static_cast<int>(std::lround(p.x / 5.0f)) + 1,
                               static_cast<int>((p.z - 27.0f) / 18.0f)});
        }
        EXPECT_EQ(laidRows, rows) << "seed " << seed;
        EXPECT_EQ(laidGroups, groups) << "seed " << seed;
    }
}

}  // namespace
}  // namespace dl
