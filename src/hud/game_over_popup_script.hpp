#pragma once
// The game-over board: restart and menu buttons.
#include "platform/component.hpp"

namespace dl {

class GameOverPopupScript : public Component {
  public:
    static inline GameOverPopupScript* instance = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void RestartButtonClicked();
    void MainMenuButtonClicked();
};

}  // namespace dl
