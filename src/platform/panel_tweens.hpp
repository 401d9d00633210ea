#pragma once
// A panel's entrance and exit animations, as the game asks for them. The interface element
// animation component implements it; code that only opens and closes panels needs no more.
#include "platform/component.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"

namespace dl {

class PanelTweens : public Component {
  public:
    virtual void EnableTweens() = 0;         // entrance
    virtual void DisableTweens() = 0;        // exit
    virtual void ResetTweenAnimation() = 0;  // immediate exit

    // Plays the entrance / exit of `panel` if it has animations; nothing otherwise.
    static void Enter(GameObject* panel);
    static void Exit(GameObject* panel);
    static void ExitAtOnce(GameObject* panel);
    // Shows or hides a panel, reported to the trace as a `panel` event.
    static void Show(GameObject* panel, bool on);

    // Heard as a panel's entrance (true) or exit plays: the scene builder gives the sounds.
    static inline void (*cue)(bool entering) = nullptr;
};

inline void PanelTweens::Show(GameObject* panel, bool on) {
    if (!panel || panel->activeSelf() == on) return;
    panel->SetActive(on);
    panel->engine().trace().Event("panel", {{"panel", panel->name()}, {"shown", on}});
}

inline void PanelTweens::Enter(GameObject* panel) {
    if (panel) {
        if (auto* t = panel->GetComponent<PanelTweens>()) {
            t->EnableTweens();
            if (cue) cue(true);
        }
    }
}
inline void PanelTweens::Exit(GameObject* panel) {
    if (panel) {
        if (auto* t = panel->GetComponent<PanelTweens>()) {
            t->DisableTweens();
            if (cue) cue(false);
        }
    }
}
inline void PanelTweens::ExitAtOnce(GameObject* panel) {
    if (panel) {
        if (auto* t = panel->GetComponent<PanelTweens>()) t->ResetTweenAnimation();
    }
}

}  // namespace dl
