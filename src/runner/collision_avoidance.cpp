/*
 * Looks along the runner's last movement with rays in each physics step and changes lanes when the
 * booster is on and a train is ahead. FixedUpdate builds the ray, refreshes the right-hand flag,
 * then looks straight ahead and picks a lane. Move passes the choice to the PlayerScript on the
 * same object by writing its lane numbers. Start has to find the controller first, since
 * FixedUpdate does nothing without it.
 */
#include "runner/collision_avoidance.hpp"

#include <glm/geometric.hpp>
#include <string>

#include "platform/engine.hpp"
#include "platform/physics_components.hpp"
#include "powerups/player_power_manager.hpp"
#include "runner/player_script.hpp"
#include "track/obstacle_kinds.hpp"

namespace dl {

namespace {
std::string Flag(bool on) { return on ? "True" : "False"; }

// Whether the body hit is of a kind the autopilot steers around (a train).
bool SteersAround(const physics::PhysicsWorld& world, physics::BodyHandle body) {
    // A tag outside the obstacle table gives null, which counts as nothing to steer around.
    const ObstacleKind* kind = ObstacleKinds::Find(world.TagIdOf(body));
    return kind && kind->autopilot == AutopilotMove::SteerAround;
}
}  // namespace

void CollisionAvoidance::Start() {
    engine().time().SetFixedDeltaTime(kPhysicsStep);
    controller = GetComponent<CharacterController>();
}

void CollisionAvoidance::Move(int from, int to) {
    if (PlayerScript* runner = GetComponent<PlayerScript>()) {
        runner->previousLane = from;
        runner->currentLane = to;
    }
}

void CollisionAvoidance::FixedUpdate() {
    if (!controller) return;
    Engine& e = engine();
    const glm::vec3 moved = e.physics().LastMove(controller->body());
    const float length = glm::length(moved);
    // Scales the last move to rayLength: (0, 0, 0.3) becomes (0, 0, 10). Without movement the zero
    // vector avoids a division by zero.
    rayVector = length > 0.0f ? moved / length * static_cast<float>(rayLength) : glm::vec3(0.0f);
    vec = transform().position() + controller->settings.centre + glm::vec3(0.0f, 1.0f, 0.0f);
    const float reach = static_cast<float>(rayLength);

    const glm::vec3 side{kSideOffset, 0.0f, 0.0f};
    // A ray that hits nothing leaves isRightHit as the last hit set it.
    if (const auto hit = e.physics().RayCast(vec + side, rayVector, 2.0f * reach))
        isRightHit = SteersAround(e.physics(), hit->body);
    Log& log = e.log();
    log.Debug("isRightHit " + Flag(isRightHit));
    log.Debug("isLeftHit1 " + Flag(isLeftHit));

    const auto ahead = e.physics().RayCast(vec, rayVector, reach);
    const PlayerPowerManager* ppm = PlayerPowerManager::instance;
    // The right-hand look above runs with the booster off too; only the steering below depends on
    // it.
    if (!ahead || !ppm || !ppm->isBoosterEnabled) return;
    if (!SteersAround(e.physics(), ahead->body)) return;
    const PlayerScript* runner = GetComponent<PlayerScript>();
    if (!runner) return;
    switch (runner->currentLane) {
        case 0:
            if (!isRightHit) Move(0, 1);
            log.Debug("isRightHit0 " + Flag(isRightHit));
            break;
        case 2:
            if (!isLeftHit) Move(2, 1);
            log.Debug("isleftHit2 " + Flag(isLeftHit));
            break;
        default:
            log.Debug("Lane 1");
            if (isRightHit) {
                Move(1, 0);
                log.Debug("isRightHit1 " + Flag(isRightHit));
            }
            if (isLeftHit) {
                Move(runner->currentLane, 2);
                log.Debug("isLeftHit1 " + Flag(isLeftHit));
            }
            break;
    }
}

}  // namespace dl
