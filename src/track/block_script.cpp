/*
 * Turns a block's three lanes of item types into placed, active pool objects. Start may exchange
 * the outer lanes, traces the result, then walks each lane from slot 0 upwards, the item type of a
 * slot choosing the pool. The colour and car list of a train are carried from one slot to the
 * next, so a lane has to be visited in order. Random draws follow the same walk, the swap first
 * and then what each slot needs, so reordering these steps changes what a given random sequence
 * builds.
 */
#include "track/block_script.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "track/lanes.hpp"
#include "track/object_pooling_manager.hpp"
#include "track/obstacle_kinds.hpp"
#include "track/train_car.hpp"

namespace dl {

namespace {

// Caller contract of the pools: place first, activate last.
GameObject* PlaceFromPool(ObjectPooling* pool, glm::vec3 position,
                          const std::shared_ptr<TrainCar::Train>& train = nullptr) {
    // A missing pool leaves the slot empty and the rest of the column carries on.
    if (!pool) return nullptr;
    GameObject& item = pool->GetObject();
    item.transform().SetPosition(position);
    // The car joins its train before activation, so whatever runs on activation already finds the
    // list. Assigning car->train also replaces the list a reused car kept from its last use.
    if (train) {
        if (auto* car = item.GetComponent<TrainCar>()) {
            car->train = train;
            train->push_back(item.ref());
        }
    }
    item.SetActive(true);
    return &item;
}

}  // namespace

void BlockScript::Start() {
    SwapLanes();
    Trace& trace = engine().trace();
    if (trace.enabled()) {
        trace.Event("block", {{"template", gameObject().name()},
                              {"left", LayoutString(leftLaneItem)},
                              {"center", LayoutString(centerLaneItem)},
                              {"right", LayoutString(rightLaneItem)}});
    }
    PopulateBlocks();
}

void BlockScript::SwapLanes() {
    // Only the outer lanes trade contents; the centre lane keeps its place. This has to come
    // before the trace and the placing, which both read the lanes as they then stand.
    if (engine().random().Value() < 0.5f) leftLaneItem.swap(rightLaneItem);
}

void BlockScript::PopulateBlocks() {
    PopulateAColumn(leftLaneItem, 0);
    PopulateAColumn(centerLaneItem, 1);
    PopulateAColumn(rightLaneItem, 2);
}

void BlockScript::PopulateAColumn(const ItemLane& lane, int laneIndex) {
    // Without this, a train ending one lane would lend its colour and list to a train starting the
    // next.
    currentTrainType.clear();
    for (std::size_t i = 0; i < lane.size(); ++i) {
        const int slot = static_cast<int>(i);
        // Any other item, like the start of a column, ends the train.
        if (lane[i] != ItemType::Train) currentTrainType.clear();
        switch (lane[i]) {
            case ItemType::None:
                break;
            case ItemType::Train:
                CreateTrain(slot, laneIndex);
                break;
            case ItemType::SlantTrain:
                CreateSlantTrain(slot, laneIndex);
                break;
            case ItemType::Barigade:
                CreateBarigade(slot, laneIndex);
                break;
            default:
                CreateItem(lane[i], slot, laneIndex);
                break;
        }
    }
}

// For a lane T T N T, slots 0 and 1 share one colour and one list, the N clears the colour, and
// slot 3 draws again and starts a second list.
void BlockScript::CreateTrain(int slot, int lane) {
    if (currentTrainType.empty()) {
        // A new train: its colour is drawn once and kept for its following cars.
        currentTrainType = engine().random().Range(0, 2) == 0 ? "Red" : "Green";
        // A fresh list, not the old one cleared: the cars of the previous train still share that
        // one.
        currentTrain_ =
            std::allocate_shared<TrainCar::Train>(recycler::Allocator<TrainCar::Train>{});
    }
    if (ObjectPoolingManager* pools = ObjectPoolingManager::instance) {
        PlaceFromPool(currentTrainType == "Red" ? pools->redTrainPool : pools->greenTrainPool,
                      SlotPosition(slot, lane), currentTrain_);
    }
}

void BlockScript::CreateSlantTrain(int slot, int lane) {
    if (ObjectPoolingManager* pools = ObjectPoolingManager::instance)
        PlaceFromPool(pools->slantTrainPool, SlotPosition(slot, lane));
}

void BlockScript::CreateBarigade(int slot, int lane) {
    // Drawn before the pools are looked up, so the random sequence is the same with or without
    // them.
    const bool small = engine().random().Value() < 0.5f;
    if (ObjectPoolingManager* pools = ObjectPoolingManager::instance) {
        PlaceFromPool(small ? pools->smallBarigadePool : pools->largeBarigadePool,
                      SlotPosition(slot, lane));
    }
}

void BlockScript::CreateItem(ItemType item, int slot, int lane) {
    // One of the kinds the item places, drawn like a barricade's size when there are several.
    const int kinds = ObstacleKinds::CountOf(item);
    if (kinds == 0) return;
    int n = 0;
    // With three kinds, a draw of 0.5 gives 1.5, cut to row 1. The min keeps a draw of exactly 1.0
    // from giving row 3, one past the end. A single kind uses up no draw.
    if (kinds > 1)
        n = std::min(kinds - 1,
                     static_cast<int>(engine().random().Value() * static_cast<float>(kinds)));
    const ObstacleKind* kind = ObstacleKinds::NthOf(item, n);
    if (ObjectPoolingManager* pools = ObjectPoolingManager::instance; pools && kind)
        PlaceFromPool(pools->PoolOf(*kind), SlotPosition(slot, lane));
}

glm::vec3 BlockScript::SlotPosition(int slot, int lane) const {
    const glm::vec3 origin = transform().position();
    // With the default gap and length, slot 2 of a block at z 100 lies at 100 + 20 + 36 = 156.
    return {LanePositions()[static_cast<std::size_t>(lane)] + origin.x, origin.y,
            origin.z + initialTrainGap + trainLength * static_cast<float>(slot)};
}

float BlockScript::EndZ() const {
    // Any lane's size would do, as all three are equal. Three slots from z 0 end at 20 + 54 = 74,
    // where a slot 3 would begin.
    return transform().position().z + initialTrainGap +
           trainLength * static_cast<float>(leftLaneItem.size());
}

}  // namespace dl
