// The main menu's panels over the main panel: settings (sound, the player's name), tips, the
// timed popups, and the store links.
#include "core/sound_fx_manager.hpp"
#include "core/stored_keys.hpp"
#include "menus/main_menu_controller.hpp"
#include "platform/engine.hpp"
#include "platform/panel_tweens.hpp"
#include "platform/services/platform_services.hpp"

namespace dl {

namespace {
// Activation and interactability change together, so a hidden button never stays interactable; a
// button the scene left unset is skipped.
void ShowButton(Button* b, bool on) {
    if (!b) return;
    b->gameObject().SetActive(on);
    b->interactable = on;
}
void Show(Widget* w, bool on) {
    if (w) w->gameObject().SetActive(on);
}
}  // namespace

void MainMenuController::OnSettingsClicked() {
    PanelTweens::Show(settingsPanel.get(), true);
    PanelTweens::Enter(settingsPanel.get());
    // The tap button stays off until CloseSettingsE turns it back on, after the closing delay.
    if (tap) tap->interactable = false;
}

void MainMenuController::OnCloseClicked() {
    PanelTweens::Exit(settingsPanel.get());
    StartCoroutine(CloseSettingsE());
}

// Waits 0.5 s of game time so the exit tween started by OnCloseClicked can be seen before the
// panel is deactivated; tap comes back only then.
Task MainMenuController::CloseSettingsE() {
    co_await WaitForSeconds{kPanelCloseDelay};
    if (tap) tap->interactable = true;
    PanelTweens::Show(settingsPanel.get(), false);
}

void MainMenuController::OnEditClicked() {
    Show(playerName, true);
    Show(done, true);
    Show(edit, false);
    // Ready to type at once, as a phone raises its keyboard.
    if (playerName) playerName->ActivateInputField();
}

void MainMenuController::onDone() {
    // Shown only: the name is not stored and goes with the scene.
    if (Name && playerName) Name->SetText(playerName->text);
    Show(playerName, false);
    Show(done, false);
    Show(edit, true);
}

// One of the two shows at a time: with soundOff true, MusicOn appears and MusicOff is hidden.
void MainMenuController::ShowMusicButtons(bool soundOff) {
    ShowButton(MusicOn, soundOff);
    ShowButton(MusicOff, !soundOff);
}

// Sets the flag on each source the sound manager lists at this moment; without a manager nothing
// happens.
void MainMenuController::MuteAll(bool mute) {
    SoundFxManager* fx = SoundFxManager::instance;
    if (!fx) return;
    for (AudioSource* a : fx->All())
        if (a) a->mute = mute;
}

void MainMenuController::OnMusicOnOff(bool value) {
    // The choice is stored as well as applied: true writes 1, swaps the buttons and mutes the
    // sources.
    keys::IsMute.Write(engine().prefs(), value ? 1 : 0);
    ShowMusicButtons(value);
    MuteAll(value);
}

void MainMenuController::tips() {
    PanelTweens::Show(tipsPanel.get(), true);
    PanelTweens::Enter(tipsPanel.get());
}

void MainMenuController::onTipsOK() { StartCoroutine(CloseTipsE()); }

Task MainMenuController::CloseTipsE() {
    PanelTweens::Exit(tipsPanel.get());
    co_await WaitForSeconds{kPanelCloseDelay};
    PanelTweens::Show(tipsPanel.get(), false);
}

void MainMenuController::PopupEnable(GameObject* popup) {
    // The coroutine outlives this call, so it takes a reference to look up after the wait instead
    // of a raw pointer.
    if (popup) StartCoroutine(PopupEnableE(popup->ref()));
}

void MainMenuController::PopupDisable(GameObject* popup) {
    if (popup) StartCoroutine(PopupDisableE(popup->ref()));
}

// The popup is active for 0.5 s before its enter tween starts; the wait is in real time, so a
// stopped game clock does not hold it up.
Task MainMenuController::PopupEnableE(ObjectRef popup) {
    PanelTweens::Show(popup.get(), true);
    co_await WaitForSecondsRealtime{kPopupDelay};
    PanelTweens::Enter(popup.get());
}

// The reverse order: the exit comes first, and the object is deactivated after the same real-time
// wait.
Task MainMenuController::PopupDisableE(ObjectRef popup) {
    PanelTweens::ExitAtOnce(popup.get());
    co_await WaitForSecondsRealtime{kPopupDelay};
    PanelTweens::Show(popup.get(), false);
}

void MainMenuController::OpenAddress(std::string_view address, std::string_view what) {
    // An unset link is logged under its readable name and nothing is opened.
    if (address.empty()) {
        engine().log().Error(std::string("no address for ") + std::string(what));
        return;
    }
    // The services open web addresses only, and none at all in a headless run.
    services::Ensure(engine()).OpenURL(address);
}

void MainMenuController::RateUs() { OpenAddress(storePageAddress, "the store page"); }
void MainMenuController::MoreApps() { OpenAddress(developerPageAddress, "the developer page"); }

}  // namespace dl
