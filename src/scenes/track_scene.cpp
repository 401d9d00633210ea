#include "scenes/track_scene.hpp"

#include <map>

#include "powerups/player_power_manager.hpp"
#include "scenes/movers_scene.hpp"
#include "scenes/track_templates.hpp"
#include "track/block_manager.hpp"
#include "track/object_pooling_manager.hpp"
#include "track/obstacle_kinds.hpp"
#include "track/platform_manager.hpp"
#include "track/power_up_generator.hpp"

namespace dl::scenes {

namespace {

ObjectPooling* MakePool(GameObject& holder, const std::string& name, const Template& tmpl,
                        std::size_t prefill) {
    auto& pool = holder.engine().CreateObject(name, &holder).AddComponent<ObjectPooling>();
    pool.objectToPool = &tmpl;
    pool.prefill = prefill;
    return &pool;
}

}  // namespace

PoolSizes MostCopiesAtOnce(const data::TrackData& track) {
    PoolSizes most;
    std::vector<const data::BlockData*> blocks{&track.firstBlock};
    for (const auto& b : track.blockPrefabs) blocks.push_back(&b);
    for (const auto* b : blocks) {
        std::map<ItemType, std::size_t> n;      // slots of each item
        std::map<ItemType, std::size_t> alike;  // slots passed like each of the track's own items
        for (const auto& lane : b->lanes) {
            for (ItemType it : lane) {
                n[it] += 1;
                alike[PassesAs(it)] += 1;
            }
        }
        // A coin row may lie on every free or barricaded slot, three rows deep, and a coin group
        // on every car; every slot may take any of its item's kinds (a car of either colour, a
        // barricade of either size).
        most.coin = std::max(most.coin, 3 * (alike[ItemType::None] + alike[ItemType::Barigade]));
        most.coinGroup = std::max(most.coinGroup, alike[ItemType::Train]);
        for (const auto& [item, count] : n)
            if (item != ItemType::None) most.perItem[item] = std::max(most.perItem[item], count);
    }
    // The blocks on the segments, plus up to two passed ones whose items wait for their next
    // despawn check (once a second).
    const auto blocksOut = static_cast<std::size_t>(std::max(track.minNoOfPlatform, 0) + 2);
    most.coin *= blocksOut;
    most.coinGroup *= blocksOut;
    for (auto& [item, count] : most.perItem) count *= blocksOut;
    return most;
}

namespace {

void BuildPools(Engine& engine, TrackTemplates& store, const PoolSizes& sizes) {
    auto& holder = engine.CreateObject("ObjectPoolingManager");
    auto& pools = holder.AddComponent<ObjectPoolingManager>();
    pools.coinPool = MakePool(holder, "Coin Pool", store.Add(MakeCoinTemplate()), sizes.coin);
    pools.coinGroupPool =
        MakePool(holder, "Coin Group Pool", store.Add(MakeCoinGroupTemplate()), sizes.coinGroup);
    // One pool per obstacle kind, in the table's order; a kind no layout places gets an empty one.
    for (const ObstacleKind& kind : ObstacleKinds::All()) {
        const auto size = sizes.perItem.find(kind.item);
        pools.obstaclePools.push_back(MakePool(holder, std::string(kind.poolName),
                                               store.Add(MakeObstacleTemplate(kind)),
                                               size != sizes.perItem.end() ? size->second : 0));
    }
    pools.redTrainPool = pools.PoolOf(ObstacleKinds::RedTrain());
    pools.greenTrainPool = pools.PoolOf(ObstacleKinds::GreenTrain());
    pools.slantTrainPool = pools.PoolOf(ObstacleKinds::SlantTrain());
    pools.smallBarigadePool = pools.PoolOf(ObstacleKinds::SmallBarigade());
    pools.largeBarigadePool = pools.PoolOf(ObstacleKinds::LargeBarigade());
}

// The first block goes into the name map along with the prefabs, so a test block may name it as
// well. The map is only needed while building; the manager keeps the template pointers.
void BuildBlockManager(Engine& engine, TrackTemplates& store, const data::TrackData& track) {
    auto& blocks = engine.CreateObject("BlockManager").AddComponent<BlockManager>();
    std::map<std::string, const Template*, std::less<>> byName;
    blocks.firstBlock = &store.Add(MakeBlockTemplate(track.firstBlock));
    byName[track.firstBlock.name] = blocks.firstBlock;
    for (const auto& block : track.blockPrefabs) {
        const Template& t = store.Add(MakeBlockTemplate(block));
        blocks.blockPrefabs.push_back(&t);
        byName[block.name] = &t;
    }
    // The loader checked that every test block names a block.
    for (const auto& name : track.testBlocks) blocks.testBlocks.push_back(byName.at(name));
}

void BuildPowerUpGenerator(Engine& engine, TrackTemplates& store, const data::TrackData& track) {
    auto& generator = engine.CreateObject("PowerUpGenerator").AddComponent<PowerUpGenerator>();
    generator.isBoosterEnabled = [] {
        return PlayerPowerManager::instance && PlayerPowerManager::instance->isBoosterEnabled;
    };
    std::map<std::string, const Template*, std::less<>> byTag;
    for (const PowerKind& kind : PowerKinds::All())
        if (!kind.pickupTag.empty())
            byTag[std::string(kind.pickupTag)] = &store.Add(MakePickupTemplate(kind));
    // The proportions: a pickup of weight n is listed n times.
    for (const auto& pickup : track.powerUps) {
        for (int i = 0; i < pickup.weight; ++i)
            generator.powerUps.push_back(byTag.at(pickup.pickup));
    }
}

}  // namespace

void BuildTrack(Engine& engine, const data::SceneData& data) {
    const data::TrackData& track = data.track;
    auto& store = engine.CreateObject("Track Templates").AddComponent<TrackTemplates>();
    BuildPools(engine, store, MostCopiesAtOnce(track));
    BuildBlockManager(engine, store, track);
    BuildPowerUpGenerator(engine, store, track);
    auto& platforms = engine.CreateObject("PlatformManager").AddComponent<PlatformManager>();
    platforms.startPos = {track.startPos[0], track.startPos[1], track.startPos[2]};
    platforms.minNoOfPlatform = track.minNoOfPlatform;
    // The segment template is wrapped with the scene's movers before it is stored, so the platform
    // manager gets the wrapped one as its only entry from here.
    platforms.platform.push_back(
        &store.Add(WithSegmentMovers(MakeSegmentTemplate(track), data.movers.movers)));
}

}  // namespace dl::scenes
