#include "track/train_car.hpp"

namespace dl {

std::vector<ObjectRef> TrainCar::Cars() const {
    if (!train) return {gameObject().ref()};
    std::vector<ObjectRef> cars;
    for (const ObjectRef& ref : *train) {
        // A pooled car may have been reclaimed and laid in another train since.
        const GameObject* car = ref.get();
        const TrainCar* link = car ? car->GetComponent<TrainCar>() : nullptr;
        if (link && link->train == train) cars.push_back(ref);
    }
    return cars;
}

}  // namespace dl
