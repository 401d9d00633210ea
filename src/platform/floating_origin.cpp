#include "platform/floating_origin.hpp"

#include <cmath>

#include "platform/engine.hpp"

namespace dl {

void FloatingOrigin::LateUpdate() {
    const float z = transform().position().z;
    if (!(step > 0.0f) || !(z > threshold)) return;
    // Whole steps, so the object ends up within one step of the origin.
    engine().ShiftWorld({0.0f, 0.0f, -std::floor(z / step) * step});
}

}  // namespace dl
