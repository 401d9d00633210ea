#pragma once
// Keeps its object near the world's origin along z for a world without end: once the object is
// past `threshold`, the world is moved back by a whole number of `step`s (the length of what
// repeats, so that it lines up as before). Below 512 a float's grid is 1/32768 or finer, so a
// frame's move is what was asked to within that; at z = 65,536 a move of one unit would already
// be off by up to half a percent, and the farther the worse.
#include "platform/component.hpp"

namespace dl {

class FloatingOrigin : public Component {
  public:
    float step = 180.0f;
    float threshold = 512.0f;

    void LateUpdate() override;
};

}  // namespace dl
