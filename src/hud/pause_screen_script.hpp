#pragma once
// Two boards that serve the pause and game-over actions with their own moves: a pause board that
// slides in and out, and a game-over board with restart and menu buttons.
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
