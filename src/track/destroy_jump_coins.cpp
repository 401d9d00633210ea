#include "track/destroy_jump_coins.hpp"

#include "platform/engine.hpp"
#include "track/behind_camera.hpp"

namespace dl {

void DestroyJumpCoins::Start() {
    InvokeRepeating("CheckForCameraPosition", 1.0f, 1.0f, [this] { CheckForCameraPosition(); });
}

void DestroyJumpCoins::CheckForCameraPosition() {
    // A coin picked up is inactive and no longer counts; one flying to the runner is ahead of
    // the camera, so the copy waits for it.
    for (const GameObject* coin : gameObject().children()) {
        if (coin->activeSelf() && !IsBehindMainCamera(engine(), coin->transform().position().z))
            return;
    }
    engine().Destroy(gameObject());
}

}  // namespace dl
