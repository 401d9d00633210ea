#pragma once
// One obstacle block: a layout of three lanes of slots. Before its first frame it mirrors itself
// at random and fills its slots with items from the pools.
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "track/item_type.hpp"
#include "track/train_car.hpp"

namespace dl {

class BlockScript : public Component {
  public:
    // Slot i of each lane, slot 0 nearest the block's origin; all three the same length.
    ItemLane leftLaneItem;
    ItemLane centerLaneItem;
    ItemLane rightLaneItem;
    float initialTrainGap = 20.0f;  // origin to slot 0, along z
    float trainLength = 18.0f;      // slot to slot: one car
    std::string currentTrainType;   // "", "Red" or "Green": the train being built in this column

    void Start() override;

    void SwapLanes();
    void PopulateBlocks();
    void PopulateAColumn(const ItemLane& lane, int laneIndex);
    void CreateTrain(int slot, int lane);
    void CreateSlantTrain(int slot, int lane);
    void CreateBarigade(int slot, int lane);
    // A slot item of the obstacle table other than the track's own: one of its kinds.
    void CreateItem(ItemType item, int slot, int lane);

    // Where slot `slot` of lane `lane` lies in the world.
    [[nodiscard]] glm::vec3 SlotPosition(int slot, int lane) const;
    // The far end of the last slot along z: once the camera is past it the block has been passed.
    [[nodiscard]] float EndZ() const;

  private:
    std::shared_ptr<TrainCar::Train> currentTrain_;  // the cars of the train being built
};

}  // namespace dl
