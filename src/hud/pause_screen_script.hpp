#pragma once
// A board that serves the pause actions with its own moves: it slides in and out.
#include "platform/component.hpp"

namespace dl {

class PauseScreenScript : public Component {
  public:
    static inline PauseScreenScript* instance = nullptr;
    static constexpr float kMoveSeconds = 0.8f;
    static constexpr float kDestroyAfter = 1.0f;

    void Start() override;
    void OnDestroy() override;

    void BringItForward();
    void SendItBack();
    void ResumeButtonClicked();
    void RestartButtonClicked();
    void MainMenuButtonClicked();
    void DestroyPauseScreen();
};

}  // namespace dl
