#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "scenes/scene_data.hpp"
#include "track/object_pooling_manager.hpp"
#include "track_world.hpp"

namespace dl {
namespace {

using test::TrackWorld;

data::TrackData ShippedTrack() {
    return data::LoadSceneData(std::filesystem::path(DASHLINE_SOURCE_DIR) / "data").track;
}

// Copies a pool can need at once: the blocks whose items can be out together (those on the
// segments, and up to two passed ones whose items wait for their next check) times the most items
// of its kind in any one block.
std::vector<std::size_t> PoolCeilings(const data::TrackData& track) {
    std::vector<std::size_t> most(7, 0);  // coin, group, red, green, slant, small, large
    std::vector<const data::BlockData*> blocks{&track.firstBlock};
    for (const auto& b : track.blockPrefabs) blocks.push_back(&b);
    for (const auto* b : blocks) {
        std::map<ItemType, std::size_t> n;
        for (const auto& lane : b->lanes)
            for (ItemType it : lane) n[it] += 1;
        const std::vector<std::size_t> counts{3 * (n[ItemType::None] + n[ItemType::Barigade]),
                                              n[ItemType::Train],
                                              n[ItemType::Train],
                                              n[ItemType::Train],
                                              n[ItemType::SlantTrain],
                                              n[ItemType::Barigade],
                                              n[ItemType::Barigade]};
        for (std::size_t k = 0; k < most.size(); ++k) most[k] = std::max(most[k], counts[k]);
    }
    for (auto& m : most) m *= static_cast<std::size_t>(track.minNoOfPlatform + 2);
    return most;
}

std::vector<ObjectPooling*> Pools() {
    const auto* p = ObjectPoolingManager::instance;
    return {p->coinPool,       p->coinGroupPool,     p->redTrainPool,     p->greenTrainPool,
            p->slantTrainPool, p->smallBarigadePool, p->largeBarigadePool};
}

std::size_t Subtree(const GameObject& o) {
    std::size_t n = 1;
    for (const GameObject* c : o.children()) n += Subtree(*c);
    return n;
}

// An hour at the top running speed with nothing collected: every pool stays under what the
// layouts can need at once and stops growing after the first ten minutes, passed blocks go, and
// nothing else piles up.
TEST(LongRun, TheTrackStaysBoundedForAnHour) {
    const data::TrackData track = ShippedTrack();
    const std::vector<std::size_t> ceilings = PoolCeilings(track);
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        TrackWorld w(track, seed);
        const std::size_t built = w.h.engine().ObjectCount();
        w.MoveCamera(-5.0f);
        w.Play();
        std::size_t mostBlocks = 0, mostOthers = 0;
        std::vector<std::size_t> sizes, atTenMinutes;
        for (int s = 0; s < 3600; ++s) {
            w.Drive(60.0f, 1.0);
            if (s == 600) {
                for (const ObjectPooling* pool : Pools())
                    atTenMinutes.push_back(pool->objectArrayList.size());
            }
            mostBlocks = std::max(mostBlocks, w.h.engine().Find("All Blocks")->children().size());
            std::size_t pooled = 0;
            for (const ObjectPooling* pool : Pools())
                for (const auto& ref : pool->objectArrayList) pooled += Subtree(*ref.get());
            mostOthers = std::max(mostOthers, w.h.engine().ObjectCount() - pooled);
        }
        for (const ObjectPooling* pool : Pools()) sizes.push_back(pool->objectArrayList.size());
        for (std::size_t k = 0; k < sizes.size(); ++k)
            EXPECT_LE(sizes[k], ceilings[k]) << "pool " << k << ", seed " << seed;
        EXPECT_EQ(sizes, atTenMinutes) << "a pool grew after ten minutes, seed " << seed;
        const auto segments = static_cast<std::size_t>(track.minNoOfPlatform);
        EXPECT_LE(mostBlocks, segments + 2) << "seed " << seed;
        // Besides the pools: the scene as built, the segments (with their two markers), the
        // blocks still out and at most one pickup (with its marker).
        EXPECT_LE(mostOthers, built + 3 * segments + (segments + 2) + 2) << "seed " << seed;
    }
}

}  // namespace
}  // namespace dl
