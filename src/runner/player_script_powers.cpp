// The runner's side of the power-ups: what each start and end changes on the runner.
#include <glm/gtc/quaternion.hpp>

#include "core/game_manager.hpp"
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "runner/player_animation_controller.hpp"
#include "runner/player_script.hpp"

namespace dl {

// An empty reference is skipped, so a runner without that attachment still gets the rest of the
// power-up.
void PlayerScript::ShowAttachment(const ObjectRef& attachment, bool on) {
    if (GameObject* o = attachment.get()) o->SetActive(on);
}

void PlayerScript::SetModelBool(const char* name, bool value) {
    if (Animator* a = ModelAnimator()) a->SetBool(name, value);
}

void PlayerScript::PlayModelClip(const char* clip) {
    if (Animator* a = ModelAnimator()) a->Play(clip);
}

// Applies a power-up's changes to the runner; OnPowerEnded takes back the flags, attachments and
// speed boost set here. A new power needs a case in both switches.
void PlayerScript::OnPowerStarted(Power power) {
    PlayerAnimationController* anim = PlayerAnimationController::instance;
    switch (power) {
        case Power::Magnet:
            ShowAttachment(magnetObject, true);
            break;
        case Power::JetPack:
            hasJumpedFromGround = true;
            SetModelBool("JetPack", true);
            // The boost comes from the tuning data and stays until OnPowerEnded puts back 1.0, the
            // field's starting value.
            speedBoostDueToJetPack = GameManager::Tuning().speedBoostDueToJetPack;
            ShowAttachment(jetPackObject, true);
            isJetPackActive = 1;
            break;
        case Power::HoverBoard:
            SetModelBool("HoverBoat", true);
            ShowAttachment(hoverBoatObject, true);
            isHoverBoatActive = 1;
            break;
        case Power::Multiplier:
            // The sparkles follow the runner for the power-up's base time.
            if (const GameManager* gm = GameManager::instance; gm && gm->multiplierParticle) {
                GameObject& fx =
                    engine().Instantiate(*gm->multiplierParticle, transform().position(),
                                         glm::quat(1, 0, 0, 0), &gameObject());
                // The effect gets its own delayed removal here, which is why OnPowerEnded does not
                // touch it.
                engine().Destroy(fx, static_cast<float>(gm->powerDuration));
            }
            break;
        case Power::Inverso:
        case Power::Gem:
            break;
        case Power::Jump:
            // Delayed "Run" requests go first; one left over from an ending Multiplier or Inverso
            // could otherwise replace "Flying" in mid-air.
            if (anim) anim->CancelRunAnimation();
            hasJumpedFromGround = true;
            PlayModelClip("Flying");
            // Shares the jetpack's flight flag, but brings no attachment and no speed boost.
            isJetPackActive = 1;
            break;
    }
}

void PlayerScript::OnPowerEnded(Power power) {
    PlayerAnimationController* anim = PlayerAnimationController::instance;
    switch (power) {
        case Power::Magnet:
            ShowAttachment(magnetObject, false);
            break;
        case Power::JetPack:
            SetModelBool("JetPack", false);
            // 1.0 is the neutral boost, the same value the runner starts with.
            speedBoostDueToJetPack = 1.0f;
            isJetPackActive = 0;
            ShowAttachment(jetPackObject, false);
            break;
        case Power::HoverBoard:
            SetModelBool("HoverBoat", false);
            ShowAttachment(hoverBoatObject, false);
            isHoverBoatActive = 0;
            break;
        case Power::Multiplier:
        case Power::Inverso:
            // The request is delayed, so a Jump that starts within that time can still cancel it.
            if (anim) anim->PlayRunAnimationAfter(PlayerPowerManager::kRunAnimationAfterEnd);
            break;
        case Power::Jump:
            // Replaces the "Flying" clip from the start of the power-up as the flight flag is
            // cleared.
            PlayModelClip("Jump");
            isJetPackActive = 0;
            break;
        case Power::Gem:
            break;
    }
}

}  // namespace dl
