/*
 * Gives each collider and character controller one physics body and keeps it where its object
 * stands. A body is made late, by SyncBody or by the controller's Move; OnEnable only moves and
 * switches on one that already exists, OnDisable switches it off but keeps it, and OnDestroy gives
 * it up. Whatever creates or moves a body here must also call Placed with the same position,
 * because InSync compares the transform with that record and not with the world.
 */
#include "platform/physics_components.hpp"

#include <glm/common.hpp>

#include "platform/engine.hpp"
#include "platform/game_object.hpp"

namespace dl {

glm::vec3 Collider::WorldCentre() const noexcept { return transform().TransformPoint(center); }

void Collider::OnEnable() {
    auto& world = engine().physics();
    if (world.IsAlive(body_)) {
        // The object may have moved while its body was off, so the body is moved first and enabled
        // after; the other order would switch it on at its old place.
        const glm::vec3 at = WorldCentre();
        world.SetPosition(body_, at);
        Placed(at);
        world.SetEnabled(body_, true);
    }
    engine().RegisterCollider(*this);
}

void Collider::SyncBody() {
    auto& world = engine().physics();
    if (!world.IsAlive(body_)) {
        // A mirrored object has a negative scale, so abs keeps the extents positive: size 2 at
        // scale -3 gives a half extent of 3.
        const glm::vec3 half = glm::abs(size * transform().lossyScale()) * 0.5f;
        physics::BodyDef def;
        // Tested before the shape, so a trigger set to Ramp ignores rampLowHeight.
        if (isTrigger) {
            def = physics::MakeTriggerDef(WorldCentre(), half, gameObject().tag());
        } else if (shape == ColliderShape::Ramp) {
            def = physics::MakeRampDef(WorldCentre(), half,
                                       rampLowHeight * transform().lossyScale().y);
        } else {
            def = physics::MakeBoxDef(WorldCentre(), half);
            def.tag = gameObject().tag();
        }
        def.tagId = gameObject().tagId();
        // PickObject passes this value to the engine to get from a hit body back to its object.
        def.userData = gameObject().ref().Pack();
        def.layers = layer;
        def.detectsTriggers = detectsTriggers;
        body_ = world.CreateBody(def);
        Placed(def.position);
        return;
    }
    // A living body only follows the position; size, scale, layer and trigger changes wait until a
    // body is made anew.
    const glm::vec3 c = WorldCentre();
    if (world.Position(body_) != c) {
        world.SetPosition(body_, c);
        Placed(c);
    }
}

void Collider::OnDisable() {
    engine().UnregisterCollider(*this);
    if (engine().physics().IsAlive(body_)) engine().physics().SetEnabled(body_, false);
}

void Collider::OnDestroy() {
    engine().UnregisterCollider(*this);
    engine().physics().DestroyBody(body_);
    body_ = {};
    Unplaced();
}

void CharacterController::OnEnable() {
    auto& world = engine().physics();
    if (world.IsAlive(body_)) {
        world.SetPosition(body_, transform().position());
        Placed(transform().position());
        world.SetEnabled(body_, true);
    }
    engine().RegisterCollider(*this);
}

void CharacterController::SyncBody() {
    if (!EnsureBody()) return;
    auto& world = engine().physics();
    const glm::vec3 p = transform().position();
    if (world.Position(body_) != p) {
        world.SetPosition(body_, p);
        Placed(p);
    }
}

// False means there is no body and the component is not active and enabled, so none may be made.
bool CharacterController::EnsureBody() {
    auto& world = engine().physics();
    if (world.IsAlive(body_)) return true;
    if (!isActiveAndEnabled()) return false;
    physics::BodyDef def = physics::MakeCharacterDef(transform().position(), settings);
    def.userData = gameObject().ref().Pack();
    def.layers = layer;
    def.collideMask = collideMask;
    def.tag = gameObject().tag();
    def.tagId = gameObject().tagId();
    body_ = world.CreateBody(def);
    Placed(def.position);
    return true;
}

void CharacterController::OnDisable() {
    engine().UnregisterCollider(*this);
    if (engine().physics().IsAlive(body_)) engine().physics().SetEnabled(body_, false);
}

void CharacterController::OnDestroy() {
    engine().UnregisterCollider(*this);
    engine().physics().DestroyBody(body_);
    body_ = {};
    Unplaced();
}

physics::CollisionFlags CharacterController::Move(glm::vec3 displacement) {
    auto& world = engine().physics();
    if (!EnsureBody()) return {};
    // The game also sets the transform directly (lane slide, height clamp); start from there.
    const glm::vec3 from = transform().position();
    if (world.Position(body_) != from) world.SetPosition(body_, from);
    const physics::CollisionFlags flags = world.Move(body_, displacement);
    // The move may be cut short, so the result is read back: from z 10 by 2, stopped at 11, both
    // record and transform take 11.
    Placed(world.Position(body_));
    transform().SetPosition(world.Position(body_));
    return flags;
}

bool CharacterController::isGrounded() const noexcept {
    // No body yet means it never moved: not standing on anything it has found.
    return engine().physics().IsAlive(body_) && engine().physics().IsGrounded(body_);
}

}  // namespace dl
