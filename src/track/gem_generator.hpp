#pragma once
// The gems the player owns during the run: read from the store at scene start, raised by gem
// pickups, read and spent by the crash and revive handling.
#include "platform/component.hpp"

namespace dl {

class GemGenerator : public Component {
  public:
    static inline GemGenerator* instance = nullptr;

    int gemsCount = 0;

    void Start() override;
    void OnDestroy() override;
};

}  // namespace dl
