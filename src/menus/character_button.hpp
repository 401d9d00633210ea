#pragma once
// A per-character button's companion: it finds the two controllers when it starts.
#include "platform/component.hpp"

namespace dl {

class MainMenuController;
class CharacterManager;

class CharacterButton : public Component {
  public:
    MainMenuController* mmController = nullptr;
    CharacterManager* charManager = nullptr;

    void Start() override;
};

}  // namespace dl
