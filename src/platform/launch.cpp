/*
 * Callbacks registered by constructing a LaunchReset collect in one list, which NewLaunch runs in
 * registration order.
 */
#include "platform/launch.hpp"

#include <vector>

namespace dl {

namespace {
std::vector<std::function<void()>>& Registry() {
    // Built on first use, so a static LaunchReset in another source file can register during
    // start-up whatever the initialisation order.
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

LaunchReset::LaunchReset(std::function<void()> reset) { Registry().push_back(std::move(reset)); }

void LaunchReset::NewLaunch() {
    for (auto& reset : Registry()) reset();
}

}  // namespace dl
