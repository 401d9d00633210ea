/*
 * Keeps the shared curved material in a function-local static, built on first use and replaced by
 * the launch reset.
 */
#include "scenes/materials.hpp"

#include "platform/launch.hpp"

namespace dl::scenes {

namespace {

MaterialPtr& Curved() {
    static MaterialPtr m = std::make_shared<Material>("Curved");
    return m;
}

const LaunchReset launchReset{[] { Curved() = std::make_shared<Material>("Curved"); }};

}  // namespace

const MaterialPtr& CurvedMaterial() { return Curved(); }

}  // namespace dl::scenes
