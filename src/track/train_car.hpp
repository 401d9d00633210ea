#pragma once
// A car of a train. The cars laid one after another in one lane of a block are one train: the
// runner who crashes into any of them has crashed into the whole train, and a revive clears it.
#include <memory>
#include <vector>

#include "platform/component.hpp"
#include "platform/game_object.hpp"

namespace dl {

class TrainCar : public Component {
  public:
    // The cars' list, shared by them; a train is made with every block.
    using Train = std::vector<ObjectRef, recycler::Allocator<ObjectRef>>;

    // Shared by the cars of one train; a car laid again by a later block joins that block's train.
    std::shared_ptr<Train> train;

    // The cars of this car's train that are still in it, this car included.
    [[nodiscard]] std::vector<ObjectRef> Cars() const;
};

}  // namespace dl
