#include "runner/coin_script.hpp"

#include <glm/gtc/quaternion.hpp>

#include "platform/camera.hpp"
#include "platform/engine.hpp"
#include "powerups/player_power_manager.hpp"
#include "runner/player_script.hpp"

namespace dl {

void CoinScript::Start() {
    moveCoinTowardsPlayer = false;
    spin_.Begin(transform().localRotation());
}

void CoinScript::OnDisable() { moveCoinTowardsPlayer = false; }

void CoinScript::Update() {
    // Every coin, every frame: kept to a count and a test.
    const float dt = engine().time().deltaTime();
    spin_.Step(dt, kSpinDegreesPerSecond);
    if (moveCoinTowardsPlayer) Fly(dt);
}

void CoinScript::Fly(float dt) {
    if (!PlayerScript::instance) return;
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

glm::vec3 CoinScript::TurnedChildPoint(glm::vec3 childLocal) {
    // As a transform turned by the spin would place its child.
    const Transform& t = transform();
    const GameObject* parent = gameObject().parent();
    const glm::quat local = spin();
    const glm::quat world = parent ? parent->transform().rotation() * local : local;
    return t.position() + world * (t.lossyScale() * childLocal);
}

float CoinDespawnPoint::MarkerZ() {
    const GameObject* coin = gameObject().parent();
    CoinScript* script = coin ? coin->GetComponent<CoinScript>() : nullptr;
    return script ? script->TurnedChildPoint(transform().localPosition()).z
                  : DestroyObstacle::MarkerZ();
}

void CoinScript::OnTriggerEnter(GameObject& other) {
    if (other.CompareTag("CoinCollector") && PlayerPowerManager::instance &&
        PlayerPowerManager::instance->isMagnetEnabled)
        moveCoinTowardsPlayer = true;
}

}  // namespace dl
