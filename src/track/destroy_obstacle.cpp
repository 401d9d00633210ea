#include "track/destroy_obstacle.hpp"

#include "core/game.hpp"
#include "track/behind_camera.hpp"

namespace dl {

void DestroyObstacle::OnEnable() {
    // One check per activation; the engine ends it when the item is deactivated.
    InvokeRepeating("CheckForCameraPosition", 1.0f, 1.0f, [this] { CheckForCameraPosition(); });
}

bool DestroyObstacle::MarkerIsBehind() {
    return IsBehindMainCamera(engine(), transform().position().z);
}

void DestroyObstacle::CheckForCameraPosition() {
    // While paused or crashed nothing is reclaimed: the obstacle hit must still be there to revive.
    if (Game::gameState != GameState::Playing) return;
    if (!MarkerIsBehind()) return;
    if (GameObject* item = gameObject().parent()) item->SetActive(false);
}

}  // namespace dl
