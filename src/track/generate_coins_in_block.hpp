#pragma once
// The coins of a block, laid by the block itself right after its set-up (so they follow the
// mirrored lanes): short rows in free and barricaded slots, groups over the train cars.
#include <vector>

#include "platform/component.hpp"
#include "track/item_type.hpp"

namespace dl {

class BlockScript;

class GenerateCoinsInBlock : public Component {
  public:
    static constexpr int kCoinsPerRow = 3;
    static constexpr float kRowOffset = 3.0f;     // ahead of the slot
    static constexpr float kRowHeight = -1.5f;    // a world height, not the block's
    static constexpr float kGroupHeight = 10.0f;  // above the block
    static constexpr float kGroupOffset = 7.0f;   // ahead of the slot

    BlockScript* myBlockScript = nullptr;
    ItemLane leftLaneItem;
    ItemLane centerLaneItem;
    ItemLane rightLaneItem;

    // Runs after the BlockScript on the same object, which comes first on every block template.
    void Start() override;

    void GenerateCoins();
    void GenerateCoinsGroup();

  private:
    [[nodiscard]] const ItemLane& Lane(int lane) const;
    [[nodiscard]] float SlotZ(int slot) const;
    void LayRow(int lane, int slot);
    void LayGroup(int lane, int slot);
};

}  // namespace dl
