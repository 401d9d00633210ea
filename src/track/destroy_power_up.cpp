/*
 * Turns the parent pickup a little every frame and checks once a second whether this marker is
 * behind the camera. Both depend on the generator's isPowerOnScreen flag, which stops the spin
 * when cleared.
 */
#include "track/destroy_power_up.hpp"

#include <glm/gtc/quaternion.hpp>

#include "platform/engine.hpp"
#include "track/behind_camera.hpp"
#include "track/power_up_generator.hpp"

namespace dl {

void DestroyPowerUp::Start() {
    InvokeRepeating("CheckForCameraPosition", 1.0f, 1.0f, [this] { CheckForCameraPosition(); });
}

void DestroyPowerUp::Update() {
    GameObject* pickup = gameObject().parent();
    if (!pickup || !PowerUpGenerator::instance || !PowerUpGenerator::instance->isPowerOnScreen)
        return;
    // Scaled by frame time, so the speed does not depend on the frame rate: 1/60 s gives 2
    // degrees.
    const float radians = glm::radians(kSpinDegreesPerSecond * engine().time().deltaTime());
    Transform& t = pickup->transform();
    // About its own up axis.
    t.SetLocalRotation(t.localRotation() * glm::angleAxis(radians, glm::vec3(0.0f, 1.0f, 0.0f)));
}

void DestroyPowerUp::CheckForCameraPosition() {
    if (!IsBehindMainCamera(engine(), transform().position().z)) return;
    if (PowerUpGenerator::instance) PowerUpGenerator::instance->isPowerOnScreen = false;
    if (GameObject* pickup = gameObject().parent()) engine().Destroy(*pickup);
}

}  // namespace dl
