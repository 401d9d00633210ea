/*
 * Captures a new key for an action and switches the panel between its two pages. Remap stores the
 * action in waiting_, Update checks for key presses while it is set, and the first bindable key
 * goes to ComfortSettings::Bind. Changing page or disabling the panel drops the wait, so a later
 * key press is not taken by mistake.
 */
#include "menus/key_remap.hpp"

#include <string>

#include "core/comfort_settings.hpp"
#include "platform/engine.hpp"
#include "platform/panel_tweens.hpp"

namespace dl {

namespace {
constexpr const char* kHint = "Click an action, then press its new key.";
}

void KeyRemap::OnEnable() {
    if (ComfortSettings* s = ComfortSettings::instance)
        changed_ = s->changed().Connect([this](ComfortSetting setting) {
            // Other settings do not appear on this page, so they cause no redraw.
            if (setting == ComfortSetting::Bindings) Refresh();
        });
    ShowPage(false);
}

void KeyRemap::OnDisable() {
    changed_.Disconnect();
    waiting_.reset();
}

void KeyRemap::TogglePage() {
    const GameObject* page = controlsPage.get();
    ShowPage(!(page && page->activeSelf()));
}

void KeyRemap::ShowPage(bool controls) {
    waiting_.reset();
    PanelTweens::Show(tipsPage.get(), !controls);
    PanelTweens::Show(controlsPage.get(), controls);
    if (pageButton) pageButton->label = controls ? "Tips" : "Controls";
    if (title) title->SetText(controls ? "Controls" : "Tips");
    Refresh();
}

void KeyRemap::Remap(Action action) {
    waiting_ = waiting_ == action ? std::nullopt : std::optional<Action>(action);
    Refresh();
    // Refresh writes the hint only when nothing is waiting, so the request for a key is set here.
    if (waiting_ && prompt)
        prompt->SetText("Press a key for " + std::string(ActionLabel(action)) + ".");
}

void KeyRemap::Refresh() {
    const KeyBindings& b = CurrentComfort().bindings;
    for (std::size_t i = 0; i < kActionCount; ++i) {
        if (Button* button = keyButtons[i])
            button->label =
                waiting_ == static_cast<Action>(i) ? "..." : b.Describe(static_cast<Action>(i));
    }
    if (prompt && !waiting_) prompt->SetText(kHint);
}

void KeyRemap::Update() {
    if (!waiting_) return;
    const Input& input = engine().input();
    for (std::size_t k = 0; k < static_cast<std::size_t>(Key::Count); ++k) {
        const Key key = static_cast<Key>(k);
        if (!input.GetKeyDown(key) || IsGamepadKey(key)) continue;
        if (!IsBindable(key)) {
            if (prompt)
                prompt->SetText(std::string(KeyName(key)) + " keeps its own job; pick another.");
            // The wait goes on, and another key pressed in the same frame can still be accepted.
            continue;
        }
        const Action action = *waiting_;
        // Cleared before Bind, so a Refresh set off by the change already shows the key instead of
        // "...".
        waiting_.reset();
        if (ComfortSettings* s = ComfortSettings::instance) s->Bind(action, key);
        Refresh();
        return;
    }
}

}  // namespace dl
