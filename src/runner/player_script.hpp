#pragma once
// The runner: forward motion with growing speed, three lanes, jump, roll and fast drop, all
// integrated once per frame while the run is Playing.
#include <glm/vec3.hpp>

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"
#include "platform/signal.hpp"
#include "powerups/player_power_manager.hpp"

namespace dl {

class Animator;

class PlayerScript : public Component {
  public:
    static inline PlayerScript* instance = nullptr;

    static constexpr float kClimbFactor = 0.2f;
    static constexpr float kFallSpeedLimit = -80.0f;
    static constexpr float kFastDropGravity = 1000.0f;
    static constexpr float kRollRunDelay = 0.7f;
    static constexpr float kLaneChangeRunDelay = 0.2f;

    CharacterController* controller = nullptr;
    ObjectRef playerFBX;
    ObjectRef magnetObject;
    ObjectRef jetPackObject;
    ObjectRef hoverBoatObject;

    float speed = 0.0f;
    float acceleration = 0.25f;
    float maxSpeed = 60.0f;
    float gravity = 0.0f;
    glm::vec3 moveDirection{0.0f};
    int currentLane = 1;
    int previousLane = 1;
    bool isGrounded = false;
    float baseHeight = 0.0f;
    bool jumpJustPressed = false;
    bool hasJumpedFromGround = false;
    bool isRolling = false;
    int isJetPackActive = 0;
    int isHoverBoatActive = 0;
    float speedBoostDueToJetPack = 1.0f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void UpSwiped();
    void DownSwiped();
    void RightSwiped();
    void LeftSwiped();
    void jump();

    // The animator of the visible character model, or null.
    [[nodiscard]] Animator* ModelAnimator() const;

  private:
    // What a power-up changes on the runner: its attachments, flight and board flags, speed boost
    // and model animation.
    void OnPowerStarted(Power power);
    void OnPowerEnded(Power power);
    void ShowAttachment(const ObjectRef& attachment, bool on);
    void SetModelBool(const char* name, bool value);
    void PlayModelClip(const char* clip);

    void ChangeLane(int step, const char* op);
    void PlaySwipeSound();
    void Trigger(const char* name);
    void Command(const char* op);

    ScopedConnection powerStarted_;
    ScopedConnection powerEnded_;
    ScopedConnection runAnimationRequested_;
};

}  // namespace dl
