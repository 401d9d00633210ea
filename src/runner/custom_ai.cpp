#include "runner/custom_ai.hpp"

#include <cmath>

#include "core/game_manager.hpp"
#include "platform/engine.hpp"
#include "platform/physics_components.hpp"
#include "powerups/player_power_manager.hpp"
#include "runner/player_script.hpp"
#include "track/obstacle_kinds.hpp"

namespace dl {

namespace {
bool SettledInLane(const PlayerScript& runner) {
    const auto& lanes = GameManager::Tuning().lanePositions;
    const float laneX = lanes[static_cast<std::size_t>(runner.currentLane)];
    return std::abs(runner.transform().position().x - laneX) <= customAI::kInLane;
}

// What the obstacle kind hit asks of the autopilot; nothing for what is no obstacle.
AutopilotMove MoveFor(const GameObject& hit) {
    const ObstacleKind* kind = ObstacleKinds::Find(hit.tagId());
    return kind ? kind->autopilot : AutopilotMove::None;
}
}  // namespace

void customAI::Start() { charctrl = GetComponent<CharacterController>(); }

GameObject* customAI::Look(glm::vec3 from, ObjectRef& hitObject, float& hitDistance) const {
    const auto hit =
        engine().physics().SphereCast(from, sphereRadius, direction, maxDistance, layerMask);
    // A body that belongs to no game object counts as a miss, just like an empty sweep.
    GameObject* object =
        hit ? engine().ObjectOfBody(engine().physics().UserData(hit->body)) : nullptr;
    hitObject = object ? object->ref() : ObjectRef{};
    hitDistance = object ? hit->distance : maxDistance;
    return object;
}

void customAI::Update() {
    if (!charctrl) return;
    origin = transform().position() + charctrl->settings.centre;
    direction = transform().forward();
    sphereRadius = charctrl->settings.height * 0.5f;
    const PlayerPowerManager* ppm = PlayerPowerManager::instance;
    if (!ppm || !ppm->isBoosterEnabled) return;

    const glm::vec3 side{kSideOffset, 0.0f, 0.0f};
    // A side look-ahead that sees nothing keeps what it saw last.
    if (GameObject* right = Look(origin + side, currentHitObject2, currentHitDistance2))
        isRightHit = MoveFor(*right) == AutopilotMove::SteerAround;
    if (GameObject* left = Look(origin - side, currentHitObject3, currentHitDistance3))
        isLeftHit = MoveFor(*left) == AutopilotMove::SteerAround;

    GameObject* ahead = Look(origin, currentHitObject, currentHitDistance);
    PlayerScript* runner = GetComponent<PlayerScript>();
    if (!ahead || !runner) return;
    const AutopilotMove move = MoveFor(*ahead);
    if (move == AutopilotMove::SteerAround) {
        // Only from the middle of a lane: halfway over, the look from the runner's centre still
        // sees the train it is leaving, and steering again would send it straight back.
        if (!SettledInLane(*runner)) return;
        if (runner->currentLane == 0 || runner->currentLane == 2) {
            runner->previousLane = runner->currentLane;
            runner->currentLane = 1;
        } else {
            runner->previousLane = 1;
            runner->currentLane = isRightHit ? 0 : 2;
        }
    } else if (move == AutopilotMove::Jump) {
        runner->UpSwiped();
    } else if (move == AutopilotMove::Roll) {
        runner->DownSwiped();
    }
}

}  // namespace dl
