#pragma once
// The options panel, opened from the settings panel: music and effects volume, reduced motion,
// high-contrast obstacle cues, the interface text size and the left-handed HUD. Its buttons change
// the scene's ComfortSettings, and it shows what is in force.
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/signal.hpp"
#include "platform/task.hpp"
#include "platform/ui.hpp"

namespace dl {

class ComfortMenu : public Component {
  public:
    static constexpr float kCloseDelay = 0.5f;  // real time: the exit animation

    // --- what the scene gives ---
    ObjectRef optionsPanel;
    Text* musicValue = nullptr;
    Text* effectsValue = nullptr;
    Button* reducedMotion = nullptr;
    Button* highContrast = nullptr;
    Button* textSize = nullptr;
    Button* leftHanded = nullptr;

    void Start() override;
    void OnDestroy() override { changed_.Disconnect(); }

    void OnOptionsClicked();
    void OnOptionsClose();
    void MusicDown();
    void MusicUp();
    void EffectsDown();
    void EffectsUp();
    void ToggleReducedMotion();
    void ToggleHighContrast();
    void NextTextSize();
    void ToggleLeftHanded();

    // Every value shown as it is in force.
    void Refresh();

  private:
    Task CloseE();

    ScopedConnection changed_;
};

}  // namespace dl
