/*
 * Places the chaser once at scene start, tilts a camera if one is set, and plays "Run". Start
 * calls moveEnemy, which finds the runner through PlayerScript::instance; without a runner the
 * chaser keeps its place but is still animated. playEnemyAnimation plays the same animation on the
 * model held in Enemy.
 */
#include "runner/enemy_ai.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/launch.hpp"
#include "runner/player_script.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { EnemyAI::instance = nullptr; }};

// Does not overshoot: a gap within maxStep returns the target itself, and a zero gap is caught
// before the division.
glm::vec3 MoveTowards(glm::vec3 from, glm::vec3 to, float maxStep) {
    const glm::vec3 gap = to - from;
    const float length = glm::length(gap);
    if (length <= maxStep || length == 0.0f) return to;
    return from + gap / length * maxStep;
}
}  // namespace

void EnemyAI::Awake() { instance = this; }

void EnemyAI::OnDestroy() {
    // A newer chaser may already have put itself here in its Awake; its pointer must stay.
    if (instance == this) instance = nullptr;
}

void EnemyAI::Start() { moveEnemy(); }

void EnemyAI::moveEnemy() {
    if (GameObject* camera = _mainCamera.get())
        camera->transform().SetRotation(
            glm::quat(glm::radians(glm::vec3(kCameraPitchDegrees, 0.0f, 0.0f))));
    if (const PlayerScript* runner = PlayerScript::instance) {
        const glm::vec3 target = runner->transform().position();
        // A chaser already within 1.5 units of the runner is left where it stands.
        if (glm::distance(transform().position(), target) > kCloseEnough) {
            // One frame's step taken as a distance: the chaser ends 7 - dt behind.
            const glm::vec3 behind = target - glm::vec3(0.0f, 0.0f, kBehindRunner);
            transform().SetPosition(MoveTowards(behind, target, engine().time().deltaTime()));
        }
    }
    if (Animator* animator = gameObject().GetComponentInChildren<Animator>()) animator->Play("Run");
}

void EnemyAI::playEnemyAnimation() {
    GameObject* model = Enemy.get();
    if (Animator* animator = model ? model->GetComponentInChildren<Animator>() : nullptr)
        animator->Play("Run");
}

}  // namespace dl
