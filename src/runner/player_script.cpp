/*
 * Moves the runner by combining forward speed, gravity, jumps and the slide between lanes in
 * Update, which works only while the run is Playing. The swipe methods do not move it themselves:
 * they set fields such as currentLane, moveDirection.y and gravity, and the next Update turns
 * these into motion. Start must run first, since it takes speed and gravity from the game
 * manager's tuning and connects the power manager's signals.
 */
#include "runner/player_script.hpp"

#include <algorithm>
#include <cmath>

#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "core/sound_fx_manager.hpp"
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/launch.hpp"
#include "powerups/player_power_manager.hpp"
#include "runner/player_animation_controller.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { PlayerScript::instance = nullptr; }};

bool JetpackEnabled() {
    return PlayerPowerManager::instance && PlayerPowerManager::instance->isJetpackEnabled;
}

PlayerAnimationController* AnimationController() { return PlayerAnimationController::instance; }

// Returns the target itself once it is within reach, so the slide settles on the lane without
// swinging around it.
float MoveTowards(float from, float to, float maxStep) {
    if (std::abs(to - from) <= maxStep) return to;
    return from + (to > from ? maxStep : -maxStep);
}
}  // namespace

void PlayerScript::Awake() { instance = this; }

void PlayerScript::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void PlayerScript::Start() {
    for (const ObjectRef& attachment : {magnetObject, jetPackObject, hoverBoatObject}) {
        if (auto* o = attachment.get()) o->SetActive(false);
    }
    // A controller assigned beforehand is kept.
    if (!controller) controller = GetComponent<CharacterController>();
    // Until the first lane change, a side hit thus returns the runner to the lane it is already
    // in.
    previousLane = currentLane;
    gravity = GameManager::Tuning().gravity;
    speed = GameManager::Tuning().playerStartSpeed;
    if (PlayerPowerManager* ppm = PlayerPowerManager::instance) {
        powerStarted_ = ppm->powerStarted().Connect([this](Power p, float) { OnPowerStarted(p); });
        powerEnded_ = ppm->powerEnded().Connect([this](Power p) { OnPowerEnded(p); });
        runAnimationRequested_ = ppm->runAnimationRequested().Connect([] {
            if (AnimationController()) AnimationController()->PlayRunAnimation();
        });
    }
}

void PlayerScript::Update() {
    if (Game::gameState != GameState::Playing || !controller) return;
    const GameManager* gm = GameManager::instance;
    if (!gm) return;
    const float dt = engine().time().deltaTime();
    const bool flying = JetpackEnabled();

    // The state left by the last Move, kept for the whole frame and read by ChangeLane too. The
    // landing test further down asks the controller again, after this frame's Move.
    isGrounded = controller->isGrounded();
    // During a jump this keeps the height of the take-off; with the jetpack on it follows the
    // runner through the air.
    if (isGrounded || flying) baseHeight = transform().position().y;

    // Rebuilding the direction also overwrites y, which would wipe out the upward speed UpSwiped
    // has just set, so the frame after a jump command skips it. In the air the old direction stays
    // and speed does not grow.
    if (isGrounded && !jumpJustPressed) {
        // isJetPackActive multiplies the climb, so 0 leaves the direction level.
        const glm::vec3 local{
            0.0f, speedBoostDueToJetPack * static_cast<float>(isJetPackActive) * kClimbFactor,
            speedBoostDueToJetPack};
        moveDirection = transform().TransformDirection(local);
        if (speed < maxSpeed) speed += acceleration * dt;
        moveDirection *= speed;
    }
    jumpJustPressed = false;

    if (!flying) moveDirection.y -= gravity * dt;
    // Falling is negative y, so taking the larger value limits the fall and not the rise.
    moveDirection.y = std::max(kFallSpeedLimit, moveDirection.y);

    // Gravity was already multiplied by dt as a change of speed; this second dt turns speed into
    // distance.
    controller->Move(moveDirection * dt);

    glm::vec3 p = transform().position();
    // The slide is written into the position after the controller's Move and is not part of
    // moveDirection. With a sideways speed of 20 and dt 0.02, x changes by at most 0.4 in a frame.
    p.x = MoveTowards(p.x, gm->lanePositions[static_cast<std::size_t>(currentLane)],
                      gm->playerLeftRightSpeed * dt);
    p.y = std::clamp(p.y, 0.0f, gm->jetPackHeight);
    transform().SetPosition(p);

    // Landing after a jump. Running off an edge does not set the flag, so it does not come here.
    if (hasJumpedFromGround && controller->isGrounded()) {
        hasJumpedFromGround = false;
        // A fast drop lands with its own gravity still set: the roll goes on, no run request.
        if (gravity == gm->gravity && AnimationController())
            AnimationController()->PlayRunAnimation();
        if (PlayerPowerManager::instance)
            PlayerPowerManager::instance->isJetPackJustTurnedOff = false;
        // Restored only after the comparison above, which needs the drop's own gravity to tell the
        // two kinds of landing apart.
        gravity = gm->gravity;
    }
}

void PlayerScript::UpSwiped() {
    if (!controller || !controller->isGrounded()) return;
    PlaySwipeSound();
    jumpJustPressed = true;
    // Replaces the vertical speed and does not add to it.
    moveDirection.y = GameManager::Tuning().jumpHeight;
    if (AnimationController()) AnimationController()->CancelRunAnimation();
    Trigger("Jump");
    hasJumpedFromGround = true;
    Command("UpSwiped");
}

void PlayerScript::DownSwiped() {
    PlaySwipeSound();
    // In the air a roll also pulls the runner down faster; after a jump, the landing step in
    // Update puts the normal gravity back.
    if (controller && !controller->isGrounded()) gravity = kFastDropGravity;
    isRolling = true;
    Trigger("Roll");
    // The delayed request also clears isRolling, so kRollRunDelay is how long the roll lasts
    // unless another run request ends it sooner.
    if (auto* anim = AnimationController()) {
        anim->CancelRunAnimation();
        anim->PlayRunAnimationAfter(kRollRunDelay);
    }
    Command("DownSwiped");
}

void PlayerScript::RightSwiped() { ChangeLane(+1, "RightSwiped"); }
void PlayerScript::LeftSwiped() { ChangeLane(-1, "LeftSwiped"); }

void PlayerScript::ChangeLane(int step, const char* op) {
    const int target = currentLane + step;
    // From lane 2 a step of +1 gives 3 and is dropped here, before any sound, field change or
    // trace event.
    if (target < 0 || target > 2) return;
    PlaySwipeSound();
    previousLane = currentLane;
    currentLane = target;
    // No run is requested in the air, where it would cut into the jump; a normal landing asks for
    // one itself.
    if (isGrounded && isHoverBoatActive != 1 && AnimationController())
        AnimationController()->PlayRunAnimationAfter(kLaneChangeRunDelay);
    Command(op);
}

// Unlike UpSwiped it does not ask for ground contact, plays no swipe sound and takes its upward
// speed from jumpHeight_P.
void PlayerScript::jump() {
    moveDirection.y = GameManager::Tuning().jumpHeight_P;
    if (AnimationController()) AnimationController()->CancelRunAnimation();
    Trigger("Jump");
    hasJumpedFromGround = true;
    Command("jump");
}

void PlayerScript::PlaySwipeSound() {
    if (SoundFxManager::instance) SoundFxManager::PlayIfAny(SoundFxManager::instance->jumpSound);
}

// Looked up afresh on each call, so a change of playerFBX takes effect at once. Callers must
// expect null when there is no model.
Animator* PlayerScript::ModelAnimator() const {
    GameObject* model = playerFBX.get();
    return model ? model->GetComponentInChildren<Animator>(true) : nullptr;
}

void PlayerScript::Trigger(const char* name) {
    if (Animator* animator = ModelAnimator()) animator->SetTrigger(name);
}

// The commands call this last, so a refused swipe leaves no event in the trace.
void PlayerScript::Command(const char* op) { engine().trace().Event("command", {{"op", op}}); }

}  // namespace dl
