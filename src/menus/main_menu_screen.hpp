#pragma once
// A play button that loads the play scene by its name.
#include <string_view>

#include "platform/component.hpp"

namespace dl {

class MainMenuScreen : public Component {
  public:
    void PlayButtonClicked();
    bool CallOperation(std::string_view name) override;
};

}  // namespace dl
