#pragma once
// Run-wide statics survive scene reloads and die with the app. Each owner registers how to put
// them back to their start-up values, so that every Engine (and every test) begins a new launch.
#include <functional>

namespace dl {

class LaunchReset {
  public:
    explicit LaunchReset(std::function<void()> reset);
    // Puts every registered static back to its start-up value.
    static void NewLaunch();
};

}  // namespace dl
