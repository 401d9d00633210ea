#include "menus/first_run_tip.hpp"

#include <string>

#include "core/comfort_settings.hpp"
#include "core/stored_keys.hpp"
#include "platform/engine.hpp"
#include "platform/panel_tweens.hpp"

namespace dl {

void FirstRunTip::Start() {
    Prefs& prefs = engine().prefs();
    if (keys::EscapeTipShown.Read(prefs) != 0) return;
    // Shown once, whether or not the player reads it to the end.
    keys::EscapeTipShown.Write(prefs, 1);
    if (text)
        text->SetText("Esc quits the game at once. To pause, press " +
                      CurrentComfort().bindings.Describe(Action::Pause) +
                      ", Start on a gamepad, or the II button.");
    PanelTweens::Show(strip.get(), true);
}

void FirstRunTip::OK() { PanelTweens::Show(strip.get(), false); }

}  // namespace dl
