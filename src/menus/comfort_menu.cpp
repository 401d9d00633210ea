/*
 * Ties the options panel's buttons and labels to the scene's ComfortSettings. Each button handler
 * reads the value in force, works out the next one and hands it to a setter, without touching a
 * label itself. The labels are written by Refresh, which runs at Start, when the panel opens and
 * when the settings announce a change. With no ComfortSettings instance the handlers do nothing.
 */
#include "menus/comfort_menu.hpp"

#include <string>

#include "core/comfort_settings.hpp"
#include "platform/engine.hpp"
#include "platform/panel_tweens.hpp"

namespace dl {

namespace {

std::string Percent(int value) { return std::to_string(value) + "%"; }

void ShowFlag(Button* b, bool on) {
    if (b) b->label = on ? "On" : "Off";
}

// The scene's settings; a scene without them has nothing to change.
ComfortSettings* Settings() { return ComfortSettings::instance; }

}  // namespace

void ComfortMenu::Start() {
    if (ComfortSettings* s = Settings())
        changed_ = s->changed().Connect([this](ComfortSetting) { Refresh(); });
    // Outside the if, so the labels are filled even when there are no settings to listen to.
    Refresh();
}

void ComfortMenu::Refresh() {
    const Comfort& c = CurrentComfort();
    if (musicValue) musicValue->SetText(Percent(c.musicVolume));
    if (effectsValue) effectsValue->SetText(Percent(c.effectsVolume));
    ShowFlag(reducedMotion, c.reducedMotion);
    ShowFlag(highContrast, c.highContrast);
    ShowFlag(leftHanded, c.leftHanded);
    if (textSize) textSize->label = Percent(c.textSize);
}

void ComfortMenu::OnOptionsClicked() {
    // Filled before the panel is shown, so it does not open on old values.
    Refresh();
    PanelTweens::Show(optionsPanel.get(), true);
    PanelTweens::Enter(optionsPanel.get());
}

void ComfortMenu::OnOptionsClose() {
    // The exit needs the panel still active, so hiding it is left to CloseE once the delay is
    // over.
    PanelTweens::Exit(optionsPanel.get());
    StartCoroutine(CloseE());
}

Task ComfortMenu::CloseE() {
    co_await WaitForSecondsRealtime{kCloseDelay};
    PanelTweens::Show(optionsPanel.get(), false);
}

void ComfortMenu::MusicDown() {
    // No limit is applied here: the setter receives the plain difference.
    if (auto* s = Settings()) s->SetMusicVolume(s->values().musicVolume - Comfort::kVolumeStep);
}
void ComfortMenu::MusicUp() {
    if (auto* s = Settings()) s->SetMusicVolume(s->values().musicVolume + Comfort::kVolumeStep);
}
void ComfortMenu::EffectsDown() {
    if (auto* s = Settings()) s->SetEffectsVolume(s->values().effectsVolume - Comfort::kVolumeStep);
}
void ComfortMenu::EffectsUp() {
    if (auto* s = Settings()) s->SetEffectsVolume(s->values().effectsVolume + Comfort::kVolumeStep);
}
void ComfortMenu::ToggleReducedMotion() {
    if (auto* s = Settings()) s->SetReducedMotion(!s->values().reducedMotion);
}
void ComfortMenu::ToggleHighContrast() {
    if (auto* s = Settings()) s->SetHighContrast(!s->values().highContrast);
}
void ComfortMenu::NextTextSize() {
    if (auto* s = Settings()) s->SetTextSize(s->values().NextTextSize());
}
void ComfortMenu::ToggleLeftHanded() {
    if (auto* s = Settings()) s->SetLeftHanded(!s->values().leftHanded);
}

}  // namespace dl
