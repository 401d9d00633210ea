#include "menus/first_run_tip.hpp"

#include <string>

#include "core/comfort_settings.hpp"
#include "core/stored_keys.hpp"
#include "menus/text_size_layout.hpp"
#include "platform/engine.hpp"
#include "platform/panel_tweens.hpp"

namespace dl {

void FirstRunTip::Start() {
    Prefs& prefs = engine().prefs();
    if (keys::EscapeTipShown.Read(prefs) != 0) return;
    // Shown once, whether or not the player reads it to the end.
    keys::EscapeTipShown.Write(prefs, 1);
    if (text) text->SetText(Wording(engine().host()));
    PanelTweens::Show(strip.get(), true);
    // Laid out for the words it has now, whenever it was last laid out, and placed again by the
    // panel it lies in for the height those words give it.
    for (GameObject* o = strip.get(); o; o = o->parent())
        if (auto* layout = o->GetComponent<TextSizeLayout>()) layout->Apply(CurrentComfort());
}

std::string FirstRunTip::Wording(const Engine::Host& host) {
    // Only the keys the player has: a touch screen has the button alone, and a page cannot quit.
    if (host.touchScreen) return "To pause a run, tap the II button.";
    const std::string pause = CurrentComfort().bindings.Describe(Action::Pause);
    if (!host.canQuit) return "To pause a run, press Esc or " + pause + ", or tap the II button.";
    return "Esc quits the game at once. To pause, press " + pause +
           ", Start on a gamepad, or the II button.";
}

void FirstRunTip::OK() { PanelTweens::Show(strip.get(), false); }

}  // namespace dl
