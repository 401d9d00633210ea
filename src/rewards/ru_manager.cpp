/*
 * Decides after a run whether to put the rate-us prompt in place of the game-over panel, and
 * carries out the player's choice. RateUsEvent shows the prompt; each button handler locks the
 * buttons, toggles the closing animation and leaves the rest to a coroutine that waits for it. The
 * stored choice, copied by Start, ends further prompts.
 */
#include "rewards/ru_manager.hpp"

#include "core/stored_keys.hpp"
#include "platform/engine.hpp"
#include "platform/launch.hpp"
#include "platform/panel_tweens.hpp"
#include "platform/services/platform_services.hpp"
#include "platform/tween.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { RU_Manager::instance = nullptr; }};
}

void RU_Manager::Awake() { instance = this; }

// Clears the pointer only if it is still this object, so a newer manager stays registered.
void RU_Manager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void RU_Manager::Start() { showRateUs = keys::ShowRateUs.Read(engine().prefs()); }

void RU_Manager::Toggle() {
    GameObject* panel = rateUsPanel.get();
    if (!panel) return;
    if (auto* anim = panel->GetComponent<OpenCloseAnimation>()) anim->Toggle();
}

void RU_Manager::SetButtons(bool interactable) {
    if (rate) rate->interactable = interactable;
    if (notNow) notNow->interactable = interactable;
}

void RU_Manager::RateUsEvent() {
    if (showRateUs != 0) {
        engine().trace().Event("rateUs", {{"op", "event"}, {"shown", false}, {"rated", true}});
        return;
    }
    // The draw is 0 or 1, and only 1 shows the prompt.
    const int draw = engine().random().Range(0, 2);
    engine().trace().Event("rateUs", {{"op", "event"}, {"shown", draw == 1}, {"draw", draw}});
    if (draw == 0) return;
    PanelTweens::Show(rateUsPanel.get(), true);
    Toggle();
    PanelTweens::Show(gameOverPanel.get(), false);
}

void RU_Manager::RateUsClicked() {
    SetButtons(false);
    Toggle();
    StartCoroutine(RateUsClickedE());
}

Task RU_Manager::RateUsClickedE() {
    // Stored before the store page opens: leaving the game from there does not bring it back.
    showRateUs = 1;
    keys::ShowRateUs.Write(engine().prefs(), 1);
    engine().trace().Event("rateUs", {{"op", "rate"}});
    co_await WaitForSecondsRealtime{kCloseSeconds};
    // Unlocked again before leaving, so the buttons work if the prompt is shown again.
    SetButtons(true);
    Rate();
    homeRequested_.Emit();
}

void RU_Manager::NotNow() {
    SetButtons(false);
    Toggle();
    StartCoroutine(NotNowE());
}

Task RU_Manager::NotNowE() {
    engine().trace().Event("rateUs", {{"op", "notNow"}});
    co_await WaitForSecondsRealtime{kCloseSeconds};
    PanelTweens::Show(rateUsPanel.get(), false);
    SetButtons(true);
    PanelTweens::Show(gameOverPanel.get(), true);
}

void RU_Manager::Rate() {
    // Without an address only the page is skipped; RateUsClickedE still asks for the way home.
    if (storePageAddress.empty()) {
        engine().log().Error("no address for the store page");
        return;
    }
    services::Ensure(engine()).OpenURL(storePageAddress);
}

}  // namespace dl
