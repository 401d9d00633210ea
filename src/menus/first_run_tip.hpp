#pragma once
// On the very first launch the main menu carries a strip saying that Escape quits the game at
// once, and how to pause instead; it shows once, and OK puts it away.
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/ui.hpp"

namespace dl {

class FirstRunTip : public Component {
  public:
    ObjectRef strip;  // hidden until shown here
    Text* text = nullptr;

    void Start() override;
    void OK();
};

}  // namespace dl
