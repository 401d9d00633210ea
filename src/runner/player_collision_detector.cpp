#include "runner/player_collision_detector.hpp"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "core/sound_fx_manager.hpp"
#include "hud/ui_controller.hpp"
#include "menus/main_menu_controller.hpp"
#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/engine.hpp"
#include "platform/launch.hpp"
#include "powerups/player_power_manager.hpp"
#include "runner/player_animation_controller.hpp"
#include "runner/player_script.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { GamePlayGUI::instance = nullptr; }};

}  // namespace

void PlayerCollisionDetector::OnTriggerEnter(GameObject& other) {
    PlayerPowerManager* ppm = PlayerPowerManager::instance;
    const std::string& tag = other.tag();
    engine().trace().Event("contact", {{"tag", tag}});
    if (tag == "Coin") {
        if (GamePlayGUI::instance) GamePlayGUI::instance->OnCoinCollected();
        if (engine().prefs().GetInt("isMute") == 0 && SoundFxManager::instance)
            SoundFxManager::PlayIfAny(SoundFxManager::instance->coinCollectSound);
        other.SetActive(false);
        return;
    }
    if (tag == "Train" || tag == "SmallBarigade") return Obstacle(other, false);
    if (tag == "LargeBarigade") return Obstacle(other, true);
    if (tag == "Side Collider") {
        if (PlayerScript* runner = GetComponent<PlayerScript>())
            runner->currentLane = runner->previousLane;
        return;
    }
    if (!ppm) return;
    using Start = void (PlayerPowerManager::*)();
    Start start = nullptr;
    if (tag == "Gem")
        start = &PlayerPowerManager::OnGemsCollected;
    else if (tag == "MagnetPower")
        start = &PlayerPowerManager::EnableMagnet;
    else if (tag == "JatPackPower")
        start = &PlayerPowerManager::EnableJetPack;
    else if (tag == "Multiplier")
        start = &PlayerPowerManager::EnableMultiplier;
    else if (tag == "Inverso")
        start = &PlayerPowerManager::EnableInverso;
    else if (tag == "Jump")
        start = &PlayerPowerManager::EnableJump;
    if (!start) return;
    (ppm->*start)();
    engine().Destroy(other);
}

void PlayerCollisionDetector::Obstacle(GameObject& hit, bool rollProtects) {
    const PlayerPowerManager* ppm = PlayerPowerManager::instance;
    PlayerScript* runner = GetComponent<PlayerScript>();
    const bool jetpack = ppm && ppm->isJetpackEnabled;
    const bool hoverboard = ppm && ppm->isHoverboatEnabled;
    const bool rolling = rollProtects && runner && runner->isRolling;
    GameManager* gm = GameManager::instance;
    GameObject* group = hit.parent() ? hit.parent() : &hit;
    if (!(jetpack || hoverboard || rolling) && !invulnerable) {
        if (gm) gm->GameIsOver();
        if (Animator* a = runner ? runner->ModelAnimator() : nullptr) a->SetTrigger("Die");
        if (gm) gm->destroyOnSaveMe = group->ref();
    }
    if (hoverboard) {
        // The board smashes the group and the run goes on; the board stays on.
        Game::gameState = GameState::Playing;
        if (PlayerAnimationController::instance)
            PlayerAnimationController::instance->PlayRunAnimation();
        group->SetActive(false);
        if (gm && gm->explodeParticle)
            engine().Instantiate(*gm->explodeParticle, transform().position(),
                                 glm::quat(1, 0, 0, 0), &gameObject());
    }
}

void GamePlayGUI::Awake() { instance = this; }

void GamePlayGUI::Start() {
    if (GameObject* ui = engine().Find("UIController")) uiController_ = ui->ref();
}

void GamePlayGUI::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GamePlayGUI::OnCoinCollected() {
    coinsCollected += 1;
    if (coinsCollected == kHoverboardBonusAt) {
        if (MainMenuController* menu = MainMenuController::instance) {
            menu->HoverCount += 1;
            engine().prefs().SetInt("Hover Board", menu->HoverCount);
            if (menu->hoverCount) menu->hoverCount->SetText(menu->HoverCount);
        }
    }
    UIController* hud = uiController_ ? uiController_->GetComponent<UIController>() : nullptr;
    if (hud && hud->coinText) hud->coinText->SetText(coinsCollected);
}

void CoinScript::Start() { moveCoinTowardsPlayer = false; }
void CoinScript::OnDisable() { moveCoinTowardsPlayer = false; }

void CoinScript::Update() {
    const float dt = engine().time().deltaTime();
    transform().SetLocalRotation(
        transform().localRotation() *
        glm::angleAxis(glm::radians(kSpinDegreesPerSecond * dt), glm::vec3(0, 1, 0)));
    if (!moveCoinTowardsPlayer || !PlayerScript::instance) return;
    const GameObject* shown = coinRenderer ? coinRenderer.get() : &gameObject();
    bool visible = false;
    for (const Camera* cam : engine().cameras())
        visible |= cam->IsVisible(shown->transform().position());
    if (!visible) return;
    const glm::vec3 target = PlayerScript::instance->transform().position();
    const glm::vec3 from = transform().position();
    const glm::vec3 gap = target - from;
    const float dist = glm::length(gap);
    const float step = speed * dt;
    transform().SetPosition(dist <= step ? target : from + gap / dist * step);
}

void CoinScript::OnTriggerEnter(GameObject& other) {
    if (other.CompareTag("CoinCollector") && PlayerPowerManager::instance &&
        PlayerPowerManager::instance->isMagnetEnabled)
        moveCoinTowardsPlayer = true;
}

}  // namespace dl
