/*
 * Turns the coin a little every frame and, once a "CoinCollector" trigger has touched it with the
 * magnet on, moves it toward the runner. The trigger handler only sets a flag, and Update does the
 * moving in the frames that follow. Start and OnDisable both clear the flag, so a coin switched
 * off in mid-flight does not go on chasing when it is used again.
 */
#include "runner/coin_script.hpp"

#include <glm/gtc/quaternion.hpp>

#include "platform/camera.hpp"
#include "platform/engine.hpp"
#include "powerups/player_power_manager.hpp"
#include "runner/player_script.hpp"

namespace dl {

void CoinScript::Start() { moveCoinTowardsPlayer = false; }
void CoinScript::OnDisable() { moveCoinTowardsPlayer = false; }

void CoinScript::Update() {
    const float dt = engine().time().deltaTime();
    if (dt != turnStep_) {
        turnStep_ = dt;
        turn_ = glm::angleAxis(glm::radians(kSpinDegreesPerSecond * dt), glm::vec3(0, 1, 0));
    }
    transform().SetLocalRotation(transform().localRotation() * turn_);
    if (!moveCoinTowardsPlayer || !PlayerScript::instance) return;
    const GameObject* shown = coinRenderer ? coinRenderer.get() : &gameObject();
    bool visible = false;
    // One camera that sees it is enough. While none does, the coin waits with its flag still set.
    for (const Camera* cam : engine().cameras())
        visible |= cam->IsVisible(shown->transform().position());
    if (!visible) return;
    const glm::vec3 target = PlayerScript::instance->transform().position();
    const glm::vec3 from = transform().position();
    const glm::vec3 gap = target - from;
    const float dist = glm::length(gap);
    const float step = speed * dt;
    // The last step lands exactly on the target, which also avoids dividing by a zero gap. At
    // speed 50 and dt 0.02 the step is 1 unit, so a coin 0.8 away arrives this frame.
    transform().SetPosition(dist <= step ? target : from + gap / dist * step);
}

void CoinScript::OnTriggerEnter(GameObject& other) {
    if (other.CompareTag("CoinCollector") && PlayerPowerManager::instance &&
        PlayerPowerManager::instance->isMagnetEnabled)
        moveCoinTowardsPlayer = true;
}

}  // namespace dl
