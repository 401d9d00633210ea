#pragma once
// One pool: every copy of one template that the track has needed at once. A copy is free exactly
// when its own active flag is off; whoever is done with an item just deactivates it.
#include <vector>

#include "platform/component.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"

namespace dl {

class ObjectPooling : public Component {
  public:
    const Template* objectToPool = nullptr;
    // Copies made up front, at Awake: as many as the track can need at once, so that a long run
    // never has to make more (and the pool's size does not creep up with rare layouts).
    std::size_t prefill = 0;
    // Every copy made, in the order made; it only grows.
    std::vector<ObjectRef> objectArrayList;

    void Awake() override;

    // The lowest-numbered free copy, untouched (old position, still inactive), or a new copy at
    // the origin under this pool's object. Callers place it first and activate it last, so that
    // the despawn check that starts on activation sees the new place.
    GameObject& GetObject();

  private:
    GameObject& MakeCopy();
};

}  // namespace dl
