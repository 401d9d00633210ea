#include "powerups/player_power_manager.hpp"

#include <string>

#include "core/game_manager.hpp"
#include "hud/ui_controller.hpp"
#include "menus/main_menu_controller.hpp"
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/launch.hpp"
#include "runner/player_animation_controller.hpp"
#include "runner/player_script.hpp"
#include "track/gem_generator.hpp"
#include "track/power_up_generator.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { PlayerPowerManager::instance = nullptr; }};

GameManager* Gm() { return GameManager::instance; }
PlayerScript* Runner() { return PlayerScript::instance; }
PlayerAnimationController* Anim() { return PlayerAnimationController::instance; }

// Duration of the magnet, multiplier and inverso: longer after a revive.
float LongDuration() {
    const GameManager* gm = Gm();
    return gm ? gm->saveMeDuration + static_cast<float>(gm->powerDuration) : 7.0f;
}
float BaseDuration() { return Gm() ? static_cast<float>(Gm()->powerDuration) : 7.0f; }
}  // namespace

void PlayerPowerManager::Awake() { instance = this; }

void PlayerPowerManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void PlayerPowerManager::Start() {
    if (GameObject* ui = engine().Find("UIController"))
        uiController = ui->GetComponent<UIController>();
    // Runs before the menu's start-up reads "Hover Board" (the scene makes this object first), so
    // the menu's in-memory count starts from the granted stock.
    Prefs& prefs = engine().prefs();
    if (prefs.GetInt("FirstTimeBoostsGiven", 0) == 0) {
        prefs.Transaction([&] {
            prefs.SetInt("FirstTimeBoostsGiven", 1);
            prefs.SetInt("Hover Board", 1);
            prefs.SetInt("Jetpacks", 1);
            prefs.SetInt("Magnets", 1);
        });
        if (MainMenuController::instance) MainMenuController::instance->UpdateAllBoosts();
    }
}

void PlayerPowerManager::ScheduleEnd(const char* name, float after,
                                     void (PlayerPowerManager::*end)()) {
    CancelInvoke(name);
    Invoke(name, after, [this, end] { (this->*end)(); });
}

void PlayerPowerManager::SetPowerOnScreen(bool on) {
    if (PowerUpGenerator::instance) PowerUpGenerator::instance->isPowerOnScreen = on;
}

void PlayerPowerManager::ShowAttachment(const ObjectRef& attachment, bool on) {
    if (GameObject* o = attachment.get()) o->SetActive(on);
}

void PlayerPowerManager::SetModelBool(const char* name, bool value) {
    if (Animator* a = Runner() ? Runner()->ModelAnimator() : nullptr) a->SetBool(name, value);
}

void PlayerPowerManager::PlayModelClip(const char* clip) {
    if (Animator* a = Runner() ? Runner()->ModelAnimator() : nullptr) a->Play(clip);
}

void PlayerPowerManager::EnableMagnet() {
    SetPowerOnScreen(true);
    if (Runner()) ShowAttachment(Runner()->magnetObject, true);
    const float d = LongDuration();
    if (uiController) uiController->StartLerp(d, UIController::MagnetIcon);
    isPowerUpEnable = true;
    isMagnetEnabled = true;
    ScheduleEnd("DisableMagnet", d, &PlayerPowerManager::DisableMagnet);
    engine().trace().Event("powerup", {{"power", "Magnet"}, {"on", true}});
}

void PlayerPowerManager::DisableMagnet() {
    isPowerUpEnable = false;
    SetPowerOnScreen(false);
    if (Runner()) ShowAttachment(Runner()->magnetObject, false);
    isMagnetEnabled = false;
    engine().trace().Event("powerup", {{"power", "Magnet"}, {"on", false}});
}

void PlayerPowerManager::EnableJetPack() {
    SetPowerOnScreen(true);
    PlayerScript* runner = Runner();
    if (runner) runner->hasJumpedFromGround = true;
    SetModelBool("JetPack", true);
    if (runner && Gm()) runner->speedBoostDueToJetPack = Gm()->speedBoostDueToJetPack;
    const float d = BaseDuration() / kJetpackDivisor;
    if (runner) ShowAttachment(runner->jetPackObject, true);
    if (uiController) uiController->StartLerp(d, UIController::JetpackIcon);
    if (runner) runner->isJetPackActive = 1;
    isJetpackEnabled = true;
    isPowerUpEnable = true;
    ScheduleEnd("DisableJetPack", d, &PlayerPowerManager::DisableJetPack);
    engine().trace().Event("powerup", {{"power", "JetPack"}, {"on", true}});
    jetpackStarted_.Emit();
}

void PlayerPowerManager::DisableJetPack() {
    SetModelBool("JetPack", false);
    PlayerScript* runner = Runner();
    if (runner) runner->speedBoostDueToJetPack = 1.0f;
    SetPowerOnScreen(false);
    isJetpackEnabled = false;
    isJetPackJustTurnedOff = true;
    isPowerUpEnable = false;
    if (runner) {
        runner->isJetPackActive = 0;
        ShowAttachment(runner->jetPackObject, false);
    }
    engine().trace().Event("powerup", {{"power", "JetPack"}, {"on", false}});
}

Task PlayerPowerManager::EnableHoverBoat() {
    if (MainMenuController* menu = MainMenuController::instance) {
        menu->HoverCount -= 1;
        engine().prefs().SetInt("Hover Board", menu->HoverCount);
        if (menu->hoverCount) menu->hoverCount->SetText(menu->HoverCount);
    }
    SetPowerOnScreen(true);
    SetModelBool("HoverBoat", true);
    if (Runner()) ShowAttachment(Runner()->hoverBoatObject, true);
    if (uiController) StartCoroutine(uiController->enableAnotherPowerUp());
    isHoverboatEnabled = true;
    if (Runner()) Runner()->isHoverBoatActive = 1;
    CancelInvoke("DisableHoverBoat");
    engine().trace().Event("powerup", {{"power", "HoverBoard"}, {"on", true}});
    // The HUD's bar clears the flag when it runs out.
    while (isHoverboatEnabled) co_await NextFrame{};
    Invoke("DisableHoverBoat", kHoverboardEndDelay, [this] { DisableHoverBoat(); });
}

void PlayerPowerManager::DisableHoverBoat() {
    SetModelBool("HoverBoat", false);
    SetPowerOnScreen(false);
    if (Runner()) {
        ShowAttachment(Runner()->hoverBoatObject, false);
        Runner()->isHoverBoatActive = 0;
    }
    engine().trace().Event("powerup", {{"power", "HoverBoard"}, {"on", false}});
}

void PlayerPowerManager::EnableMultiplier() {
    isPowerUpEnable = true;
    if (Gm() && Gm()->multiplierParticle && Runner()) {
        GameObject& fx =
            engine().Instantiate(*Gm()->multiplierParticle, Runner()->transform().position(),
                                 glm::quat(1, 0, 0, 0), &Runner()->gameObject());
        engine().Destroy(fx, BaseDuration());
    }
    SetPowerOnScreen(true);
    if (Gm()) Gm()->multiplierFactor = 4;
    if (uiController && uiController->speedMultiplier) uiController->speedMultiplier->SetText("x2");
    const float d = LongDuration();
    if (uiController) uiController->StartLerp(d, UIController::Multiplier);
    isMultiplierEnabled = true;
    ScheduleEnd("DisableMultiplier", d, &PlayerPowerManager::DisableMultiplier);
    engine().trace().Event("powerup", {{"power", "Multiplier"}, {"on", true}});
}

void PlayerPowerManager::DisableMultiplier() {
    isPowerUpEnable = false;
    if (uiController && uiController->speedMultiplier) uiController->speedMultiplier->SetText("x1");
    if (Anim()) Anim()->PlayRunAnimationAfter(kRunAnimationAfterEnd);
    if (Gm()) Gm()->multiplierFactor = 0;
    SetPowerOnScreen(false);
    isMultiplierEnabled = false;
    engine().trace().Event("powerup", {{"power", "Multiplier"}, {"on", false}});
}

void PlayerPowerManager::EnableInverso() {
    isPowerUpEnable = true;
    SetPowerOnScreen(true);
    isInversoEnabled = true;
    const float d = LongDuration();
    if (uiController) uiController->StartLerp(d, UIController::Inverso);
    ScheduleEnd("DisableInverso", d, &PlayerPowerManager::DisableInverso);
    engine().trace().Event("powerup", {{"power", "Inverso"}, {"on", true}});
}

void PlayerPowerManager::DisableInverso() {
    isPowerUpEnable = false;
    if (Anim()) Anim()->PlayRunAnimationAfter(kRunAnimationAfterEnd);
    SetPowerOnScreen(false);
    isInversoEnabled = false;
    engine().trace().Event("powerup", {{"power", "Inverso"}, {"on", false}});
}

void PlayerPowerManager::EnableJump() {
    jumpStarted_.Emit();
    isPowerUpEnable = true;
    SetPowerOnScreen(true);
    if (Anim()) Anim()->CancelRunAnimation();
    if (Runner()) Runner()->hasJumpedFromGround = true;
    PlayModelClip("Flying");
    if (uiController) StartCoroutine(uiController->EnablePowerUp(UIController::JumpIcon));
    if (Runner()) Runner()->isJetPackActive = 1;
    isJetpackEnabled = true;
    ScheduleEnd("DisableJump", BaseDuration(), &PlayerPowerManager::DisableJump);
    engine().trace().Event("powerup", {{"power", "Jump"}, {"on", true}});
}

void PlayerPowerManager::DisableJump() {
    isPowerUpEnable = false;
    PlayModelClip("Jump");
    SetPowerOnScreen(false);
    isJetPackJustTurnedOff = true;
    isJetpackEnabled = false;
    if (Runner()) Runner()->isJetPackActive = 0;
    engine().trace().Event("powerup", {{"power", "Jump"}, {"on", false}});
}

void PlayerPowerManager::OnGemsCollected() {
    SetPowerOnScreen(false);
    GemGenerator* gems = GemGenerator::instance;
    if (!gems) return;
    gems->gemsCount += 1;
    engine().prefs().SetInt("gemsCount", gems->gemsCount);
    if (uiController && uiController->GemText) uiController->GemText->SetText(gems->gemsCount);
    engine().log().Debug("Gems " + std::to_string(engine().prefs().GetInt("gemsCount")));
}

std::vector<std::string_view> PlayerPowerManager::ActivePowerNames() const {
    std::vector<std::string_view> on;
    if (isMagnetEnabled) on.push_back("Magnet");
    // The jetpack and the jump share the flight flag; their pending ends tell them apart.
    if (IsInvoking("DisableJetPack")) on.push_back("JetPack");
    if (isHoverboatEnabled) on.push_back("HoverBoard");
    if (isMultiplierEnabled) on.push_back("Multiplier");
    if (isInversoEnabled) on.push_back("Inverso");
    if (IsInvoking("DisableJump")) on.push_back("Jump");
    return on;
}

void PlayerPowerManager::resetRunAnim() {
    if (Anim()) Anim()->PlayRunAnimation();
}

}  // namespace dl
