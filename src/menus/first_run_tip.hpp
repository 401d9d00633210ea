#pragma once
// On the very first launch the main menu carries a strip saying that Escape quits the game at
// once, and how to pause instead (in a browser, only the keys it has); it shows once, and OK puts
// it away.
#include <string>

#include "platform/component.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/ui.hpp"

namespace dl {

class FirstRunTip : public Component {
  public:
    ObjectRef strip;  // hidden until shown here
    Text* text = nullptr;

    void Start() override;
    void OK();
    // The tip for what the game runs in.
    [[nodiscard]] static std::string Wording(const Engine::Host& host);
};

}  // namespace dl
