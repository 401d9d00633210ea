/*
 * Places pooled coins over a block in two passes, rows first and groups second, from the lanes of
 * the BlockScript on the same object. The lanes are copied in Start, after the outer ones may have
 * been exchanged, so the coins match the items really laid. PassesAs sorts the slots, so an added
 * obstacle kind gets the coins of the track item it is passed like. Each eligible slot makes one
 * even draw before its pool is looked up, so a missing pool does not shift later draws.
 */
#include "track/generate_coins_in_block.hpp"

#include "platform/engine.hpp"
#include "track/block_script.hpp"
#include "track/lanes.hpp"
#include "track/object_pooling_manager.hpp"

namespace dl {

void GenerateCoinsInBlock::Start() {
    myBlockScript = GetComponent<BlockScript>();
    if (!myBlockScript) return;
    leftLaneItem = myBlockScript->leftLaneItem;
    centerLaneItem = myBlockScript->centerLaneItem;
    rightLaneItem = myBlockScript->rightLaneItem;
    GenerateCoins();
    GenerateCoinsGroup();
}

const ItemLane& GenerateCoinsInBlock::Lane(int lane) const {
    return lane == 0 ? leftLaneItem : lane == 1 ? centerLaneItem : rightLaneItem;
}

float GenerateCoinsInBlock::SlotZ(int slot) const {
    // The same sum as the z in BlockScript::SlotPosition; the two must stay equal or coins drift
    // off their slots. It reads myBlockScript unchecked, so it may run only after Start has found
    // one.
    return transform().position().z + myBlockScript->initialTrainGap +
           myBlockScript->trainLength * static_cast<float>(slot);
}

void GenerateCoinsInBlock::GenerateCoins() {
    // Slot by slot, and within a slot left to right: the order of the random draws.
    for (std::size_t s = 0; s < leftLaneItem.size(); ++s) {
        for (int lane = 0; lane < 3; ++lane) {
            const auto& items = Lane(lane);
            if (s >= items.size()) continue;
            const ItemType item = PassesAs(items[s]);
            // A slot passed like a slanted train gets neither a row here nor a group in the second
            // pass.
            if (item == ItemType::None || item == ItemType::Barigade)
                LayRow(lane, static_cast<int>(s));
        }
    }
}

void GenerateCoinsInBlock::GenerateCoinsGroup() {
    for (std::size_t s = 0; s < leftLaneItem.size(); ++s) {
        for (int lane = 0; lane < 3; ++lane) {
            const auto& items = Lane(lane);
            if (s < items.size() && PassesAs(items[s]) == ItemType::Train)
                LayGroup(lane, static_cast<int>(s));
        }
    }
}

void GenerateCoinsInBlock::LayRow(int lane, int slot) {
    if (engine().random().Value() < 0.5f) return;
    ObjectPoolingManager* pools = ObjectPoolingManager::instance;
    if (!pools || !pools->coinPool) return;
    const float gap = GapBetweenCoins();
    // The lane's x alone: rows ignore the block's own x and height.
    const float x = LanePositions()[static_cast<std::size_t>(lane)];
    for (int k = 0; k < kCoinsPerRow; ++k) {
        GameObject& coin = pools->coinPool->GetObject();
        // In slot 0 of a block at z 0, with the default gap of 20, the coins stand at 23, 23 + gap
        // and 23 + 2 * gap.
        coin.transform().SetPosition(
            {x, kRowHeight, SlotZ(slot) + kRowOffset + gap * static_cast<float>(k)});
        // Activating inside the loop is what claims the coin: GetObject returns the first inactive
        // copy, so the next turn would otherwise get this one again.
        coin.SetActive(true);
    }
}

void GenerateCoinsInBlock::LayGroup(int lane, int slot) {
    if (engine().random().Value() < 0.5f) return;
    ObjectPoolingManager* pools = ObjectPoolingManager::instance;
    if (!pools || !pools->coinGroupPool) return;
    GameObject& group = pools->coinGroupPool->GetObject();
    // Unlike a row, a group takes its height from the block, though its x is still the lane's
    // alone.
    group.transform().SetPosition({LanePositions()[static_cast<std::size_t>(lane)],
                                   transform().position().y + kGroupHeight,
                                   SlotZ(slot) + kGroupOffset});
    group.SetActive(true);
}

}  // namespace dl
