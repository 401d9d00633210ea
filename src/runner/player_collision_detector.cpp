/*
 * Turns each trigger contact of the runner into its effect on the run. OnTriggerEnter tests the
 * other object's tag in a fixed order: coin, obstacle, side collider, pickup, and the first match
 * ends the search. Obstacles go on to Obstacle, which weighs the active power-ups and a roll, then
 * either ends the run and emits the crash signal, or lets a hoverboard smash through.
 */
#include "runner/player_collision_detector.hpp"

#include <glm/gtc/quaternion.hpp>

#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "core/sound_fx_manager.hpp"
#include "core/stored_keys.hpp"
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "powerups/player_power_manager.hpp"
#include "powerups/power_kinds.hpp"
#include "runner/game_play_gui.hpp"
#include "runner/player_animation_controller.hpp"
#include "runner/player_script.hpp"
#include "track/contact_tags.hpp"
#include "track/obstacle_kinds.hpp"
#include "track/train_car.hpp"

namespace dl {

void PlayerCollisionDetector::OnTriggerEnter(GameObject& other) {
    PlayerPowerManager* ppm = PlayerPowerManager::instance;
    const std::string& tag = other.tag();
    engine().trace().Event("contact", {{"tag", tag}});
    const TagId id = other.tagId();
    if (id == tags::kCoin) {
        if (GamePlayGUI::instance) GamePlayGUI::instance->OnCoinCollected();
        if (keys::IsMute.Read(engine().prefs()) == 0 && SoundFxManager::instance)
            SoundFxManager::PlayIfAny(SoundFxManager::instance->coinCollectSound);
        other.SetActive(false);
        return;
    }
    if (const ObstacleKind* kind = ObstacleKinds::Find(id)) {
        // A kind with no hit still returns below, so an obstacle tag is never looked up as a
        // pickup.
        if (kind->hit != ObstacleHit::None)
            Obstacle(other, kind->hit == ObstacleHit::CrashUnlessRolling);
        return;
    }
    if (id == tags::kSideCollider) {
        // Bumping a side undoes the lane change: going from lane 1 to 2, previousLane is 1, so
        // currentLane returns to 1.
        if (PlayerScript* runner = GetComponent<PlayerScript>())
            runner->currentLane = runner->previousLane;
        return;
    }
    // A pickup starts its power-up (or counts its gem) and goes.
    const PowerKind* pickup = PowerKinds::WithPickup(id);
    // Without a power manager or a start function the object stays on the track.
    if (!ppm || !pickup || !pickup->start) return;
    pickup->start(*ppm);
    engine().Destroy(other);
}

void PlayerCollisionDetector::Obstacle(GameObject& hit, bool rollProtects) {
    const PlayerPowerManager* ppm = PlayerPowerManager::instance;
    PlayerScript* runner = GetComponent<PlayerScript>();
    const bool jetpack = ppm && ppm->isJetpackEnabled;
    const bool hoverboard = ppm && ppm->isHoverboatEnabled;
    const bool rolling = rollProtects && runner && runner->isRolling;
    GameManager* gm = GameManager::instance;
    GameObject* group = hit.parent() ? hit.parent() : &hit;
    if (!(jetpack || hoverboard || rolling) && !invulnerable) {
        // Read before GameIsOver is called, so a further hit after the game is over repeats
        // neither the sound nor the signal.
        const bool newCrash = Game::gameState != GameState::GameOver;
        if (gm) gm->GameIsOver();
        if (Animator* a = runner ? runner->ModelAnimator() : nullptr) a->SetTrigger("Die");
        if (newCrash) {
            // The hit is heard and felt: the crash sound, and the camera's shake.
            if (keys::IsMute.Read(engine().prefs()) == 0 && SoundFxManager::instance)
                SoundFxManager::PlayIfAny(SoundFxManager::instance->gameOverSound);
            crashed_.Emit();
        }
        if (gm) {
            // A train is remembered with all the cars its TrainCar lists; anything else as its
            // group alone.
            const auto* car = group->GetComponent<TrainCar>();
            gm->destroyOnSaveMe = car ? car->Cars() : std::vector<ObjectRef>{group->ref()};
        }
    }
    if (hoverboard) {
        // The board smashes the group and the run goes on; the board stays on.
        Game::gameState = GameState::Playing;
        // The state has to be Playing by now, because PlayRunAnimation starts "Run" only in that
        // state.
        if (PlayerAnimationController::instance)
            PlayerAnimationController::instance->PlayRunAnimation();
        group->SetActive(false);
        SoundFxManager::Cue(&SoundFxManager::smashSound);
        if (gm && gm->explodeParticle)
            engine().Instantiate(*gm->explodeParticle, transform().position(),
                                 glm::quat(1, 0, 0, 0), &gameObject());
    }
}

}  // namespace dl
