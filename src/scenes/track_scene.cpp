#include "scenes/track_scene.hpp"

#include <map>

#include "powerups/player_power_manager.hpp"
#include "scenes/movers_scene.hpp"
#include "scenes/track_templates.hpp"
#include "track/block_manager.hpp"
#include "track/object_pooling_manager.hpp"
#include "track/platform_manager.hpp"
#include "track/power_up_generator.hpp"

namespace dl::scenes {

namespace {

ObjectPooling* MakePool(GameObject& holder, const char* name, const Template& tmpl) {
    auto& pool = holder.engine().CreateObject(name, &holder).AddComponent<ObjectPooling>();
    pool.objectToPool = &tmpl;
    return &pool;
}

void BuildPools(Engine& engine, TrackTemplates& store) {
    auto& holder = engine.CreateObject("ObjectPoolingManager");
    auto& pools = holder.AddComponent<ObjectPoolingManager>();
    pools.coinPool = MakePool(holder, "Coin Pool", store.Add(MakeCoinTemplate()));
    pools.coinGroupPool = MakePool(holder, "Coin Group Pool", store.Add(MakeCoinGroupTemplate()));
    pools.redTrainPool =
        MakePool(holder, "Red Train Pool", store.Add(MakeTrainCarTemplate("RedTrain")));
    pools.greenTrainPool =
        MakePool(holder, "Green Train Pool", store.Add(MakeTrainCarTemplate("GreenTrain")));
    pools.slantTrainPool =
        MakePool(holder, "Slant Train Pool", store.Add(MakeSlantTrainTemplate()));
    pools.smallBarigadePool =
        MakePool(holder, "Small Barigade Pool", store.Add(MakeSmallBarigadeTemplate()));
    pools.largeBarigadePool =
        MakePool(holder, "Large Barigade Pool", store.Add(MakeLargeBarigadeTemplate()));
}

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
    for (const char* tag : data::kPickupTags) byTag[tag] = &store.Add(MakePickupTemplate(tag));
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
    BuildPools(engine, store);
    BuildBlockManager(engine, store, track);
    BuildPowerUpGenerator(engine, store, track);
    auto& platforms = engine.CreateObject("PlatformManager").AddComponent<PlatformManager>();
    platforms.startPos = {track.startPos[0], track.startPos[1], track.startPos[2]};
    platforms.minNoOfPlatform = track.minNoOfPlatform;
    platforms.platform.push_back(
        &store.Add(WithSegmentMovers(MakeSegmentTemplate(track), data.movers.movers)));
}

}  // namespace dl::scenes
