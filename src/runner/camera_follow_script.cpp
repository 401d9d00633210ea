/*
 * Moves the camera with the selected character. Awake fixes the target, the starting height and
 * the z distance once, and LateUpdate builds each position from them: z follows rigidly, x closes
 * part of its gap, and height approaches its goal at a limited speed.
 */
#include "runner/camera_follow_script.hpp"

#include <algorithm>
#include <cmath>

#include "menus/character_manager.hpp"
#include "platform/engine.hpp"
#include "powerups/player_power_manager.hpp"
#include "runner/player_script.hpp"

namespace dl {

namespace {
// The selected character, as the character screen keeps it.
int SelectedCharacter() { return CharacterManager::currentSelectedPlayer; }
}  // namespace

void CameraFollowScript::Awake() {
    _index = SelectedCharacter();
    height = transform().position().y;
    currentHeight = height;
    if (_index >= 0 && static_cast<std::size_t>(_index) < target.size()) {
        if (GameObject* t = target[static_cast<std::size_t>(_index)].get())
            distance = (transform().position().z - t->transform().position().z) - kExtraDistance;
    }
}

void CameraFollowScript::LateUpdate() {
    if (_index < 0 || static_cast<std::size_t>(_index) >= target.size()) return;
    GameObject* t = target[static_cast<std::size_t>(_index)].get();
    if (!t) return;
    const float dt = engine().time().deltaTime();
    const glm::vec3 tp = t->transform().position();
    const PlayerScript* runner = PlayerScript::instance;
    const PlayerPowerManager* ppm = PlayerPowerManager::instance;

    // The fraction is capped at 1, so a long frame lands on the target's x instead of passing it.
    currentXPos += (tp.x - currentXPos) * std::clamp(horizontalSpeed * dt, 0.0f, 1.0f);
    // This goal holds during a jump without the jetpack, so the camera does not rise with the
    // runner.
    baseHeight = (runner ? runner->baseHeight : 0.0f) + kHeightAboveBase;
    const bool grounded = runner && runner->controller && runner->controller->isGrounded();
    if (grounded || (ppm && ppm->isJetpackEnabled)) baseHeight = tp.y + kHeightAboveBase;
    if (ppm && ppm->isJetPackJustTurnedOff) baseHeight = tp.y + kHeightAboveBase;
    const float step = kVerticalSpeed * dt;
    const float gap = baseHeight - currentBaseHeight;
    // Within one step the goal is taken exactly; a full step would overshoot and swing around it.
    currentBaseHeight =
        std::abs(gap) <= step ? baseHeight : currentBaseHeight + (gap > 0 ? step : -step);

    transform().SetPosition({currentXPos, currentHeight + currentBaseHeight, tp.z + distance});
}

}  // namespace dl
