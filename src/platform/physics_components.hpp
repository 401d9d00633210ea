#pragma once
// The physics seen from scene objects: colliders and the character controller are components whose
// bodies live in the engine's physics world and follow their object's transform. Trigger entries
// found in a physics step reach OnTriggerEnter of both objects' components after the step.
#include <cstdint>
#include <glm/vec3.hpp>

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/physics_types.hpp"

namespace dl {

// Layers the game sorts its bodies into (casts and filtering).
namespace layers {
inline constexpr std::uint32_t Default = 1u << 0;
inline constexpr std::uint32_t Player = 1u << 1;
inline constexpr std::uint32_t Obstacle = 1u << 2;
inline constexpr std::uint32_t Ground = 1u << 3;
inline constexpr std::uint32_t Pickup = 1u << 4;
}  // namespace layers

// A component that owns a body; the engine brings each live one up to date before every step.
// Only the component makes, moves and destroys its body, so it knows where it put it.
class BodyComponent : public Component {
  public:
    virtual void SyncBody() = 0;
    // Whether the body exists and stands where the object now puts it (a sync would do nothing).
    // Inline and without the world: a spinning coin asks it every frame.
    [[nodiscard]] bool InSync() const noexcept {
        return placed_ && transform().PointIsAt(centre_ ? *centre_ : glm::vec3(0.0f), placedAt_);
    }

  protected:
    // `centre`: the point of the object, in its own frame, the body is centred on (null: the
    // object's origin); it stays the subclass's to change.
    explicit BodyComponent(const glm::vec3* centre) noexcept : centre_(centre) {}
    // Where the body now stands, whenever the component put it there or made it.
    void Placed(glm::vec3 at) noexcept {
        placed_ = true;
        placedAt_ = at;
    }
    void Unplaced() noexcept { placed_ = false; }

  private:
    friend class Engine;
    const glm::vec3* centre_;
    glm::vec3 placedAt_{0.0f};
    bool placed_ = false;
    // Set by the engine: when this one was registered (0: not registered), and whether it waits
    // for the next step's sync.
    std::uint64_t registration_ = 0;
    bool syncPending_ = false;
};

enum class ColliderShape : std::uint8_t { Box, Ramp };

// A box (or ramp) in the object's local frame: `center` and `size` are scaled by the object's
// scale when the body is made, at the first physics step after the collider becomes live (so the
// fields may be set after AddComponent). A trigger stops nothing and reports entries; its tag is
// the object's tag.
class Collider : public BodyComponent {
  public:
    Collider() noexcept : BodyComponent(&center) {}

    ColliderShape shape = ColliderShape::Box;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    bool isTrigger = false;
    // Ramp: height of the top at the -z end; it rises to size.y at the +z end.
    float rampLowHeight = 0.0f;
    std::uint32_t layer = layers::Default;
    // A trigger that itself sets off other triggers (a catch zone carried by the runner).
    bool detectsTriggers = false;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    [[nodiscard]] physics::BodyHandle body() const noexcept { return body_; }
    [[nodiscard]] glm::vec3 WorldCentre() const noexcept;
    // Makes the body, or moves it to where the object is.
    void SyncBody() override;

  private:
    physics::BodyHandle body_;
};

// The body is made on first use with the settings as they are then.
class CharacterController : public BodyComponent {
  public:
    CharacterController() noexcept : BodyComponent(nullptr) {}

    physics::CharacterSettings settings;
    std::uint32_t layer = layers::Player;
    // The layers it is stopped by.
    std::uint32_t collideMask = physics::kAllLayers;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Moves by `displacement` from where the transform is now, sliding along what it meets.
    physics::CollisionFlags Move(glm::vec3 displacement);
    [[nodiscard]] bool isGrounded() const noexcept;
    [[nodiscard]] physics::BodyHandle body() const noexcept { return body_; }
    // Makes the body, or moves it to a transform that was set directly.
    void SyncBody() override;

  private:
    bool EnsureBody();

    physics::BodyHandle body_;
};

}  // namespace dl
