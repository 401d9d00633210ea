#pragma once
// The phone's back key.
#include "platform/component.hpp"

namespace dl {

// The phone's back key (escape) quits at once, in every state, where the game can quit.
class AndroidScript : public Component {
  public:
    void Update() override;
};

}  // namespace dl
