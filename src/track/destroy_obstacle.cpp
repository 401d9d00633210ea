#include "track/destroy_obstacle.hpp"

#include "core/game.hpp"
#include "platform/kept_turn.hpp"
#include "track/behind_camera.hpp"

namespace dl {

void DestroyObstacle::Awake() {
    if (const GameObject* item = gameObject().parent()) turnedBy_ = item->GetComponent<KeepsTurn>();
}

void DestroyObstacle::OnEnable() {
    // One check per activation; the engine ends it when the item is deactivated.
    InvokeRepeating("CheckForCameraPosition", 1.0f, 1.0f, [this] { CheckForCameraPosition(); });
}

void DestroyObstacle::CheckForCameraPosition() {
    // While paused or crashed nothing is reclaimed: the obstacle hit must still be there to revive.
    if (Game::gameState != GameState::Playing) return;
    const float z = turnedBy_ ? turnedBy_->TurnedChildPoint(transform().localPosition()).z
                              : transform().position().z;
    if (!IsBehindMainCamera(engine(), z)) return;
    if (GameObject* item = gameObject().parent()) item->SetActive(false);
}

}  // namespace dl
