#include "runner/coin_script.hpp"

#include <glm/gtc/quaternion.hpp>

#include "platform/camera.hpp"
#include "platform/engine.hpp"
#include "powerups/player_power_manager.hpp"
#include "runner/player_script.hpp"
#include "track/contact_tags.hpp"

namespace dl {

void CoinScript::Start() {
    moveCoinTowardsPlayer = false;
    spin_.Begin(transform().localRotation());
    time_ = &engine().time();
}

void CoinScript::OnDisable() { moveCoinTowardsPlayer = false; }

void CoinScript::Update() {
    // Every coin, every frame: kept to a count and a test.
    const float dt = time_->deltaTime();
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

bool CoinDespawnPoint::MarkerIsBehind() {
    const GameObject* coin = gameObject().parent();
    const Camera* camera = MainCamera(engine());
    if (!coin || !camera) return DestroyObstacle::MarkerIsBehind();
    const float cameraZ = camera->transform().position().z;
    // The spin carries the marker at most its distance from the coin's centre (a turn's length
    // drifts from 1 only in the last digits): further from the camera than twice that, the
    // coin's own place decides as the marker's would.
    const float z = coin->transform().position().z;
    const float reach =
        2.0f * glm::length(transform().localPosition() * coin->transform().lossyScale()) + 1.0f;
    if (z + reach < cameraZ) return true;
    if (z - reach > cameraZ) return false;
    CoinScript* script = coin->GetComponent<CoinScript>();
    if (!script) return DestroyObstacle::MarkerIsBehind();
    return script->TurnedChildPoint(transform().localPosition()).z < cameraZ;
}

void CoinScript::OnTriggerEnter(GameObject& other) {
    if (other.tagId() == tags::kCoinCollector && PlayerPowerManager::instance &&
        PlayerPowerManager::instance->isMagnetEnabled)
        moveCoinTowardsPlayer = true;
}

}  // namespace dl
