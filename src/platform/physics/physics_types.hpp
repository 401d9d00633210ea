#pragma once
// Value types of the physics world: handles, body definitions, move results, trigger events and
// cast hits. Everything is axis-aligned: the track is three straight lanes and nothing rotates.
#include <compare>
#include <cstdint>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>

#include "platform/tag_id.hpp"

namespace dl::physics {

inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

// A body is reached through {index, generation}. Index 0 is the null handle; a handle whose body
// was destroyed keeps failing IsAlive even after its slot is reused, because the slot's
// generation has moved on.
struct BodyHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    [[nodiscard]] constexpr bool IsNull() const noexcept { return index == 0; }
    friend constexpr bool operator==(BodyHandle, BodyHandle) noexcept = default;
    friend constexpr auto operator<=>(BodyHandle, BodyHandle) noexcept = default;
};

enum class BodyKind : std::uint8_t {
    Box,        // solid box
    Ramp,       // solid box whose top rises linearly along +z
    Trigger,    // box that reports entries and stops nothing
    Character,  // kinematic character controller, moved only by Move and SetPosition
};

struct CharacterSettings {
    // An upright capsule of this radius and height. Against axis-aligned boxes it is treated as
    // its bounding box (2r × h × 2r): rounded ends would only matter on edges and slopes, and the
    // ramp rule below already handles the slopes the track has.
    float radius = 0.5f;
    float height = 2.0f;
    // Centre of the capsule relative to the body's position (e.g. (0, h/2, 0) for feet origin).
    glm::vec3 centre{0.0f};
    // A ledge whose top is at most this far above the feet is climbed by a horizontal move.
    float stepOffset = 0.3f;
    // Ramps no steeper than this (degrees) are walked up; steeper ones block like a wall.
    float slopeLimitDegrees = 45.0f;
    // Feet within this distance above a surface count as standing on it, so a frame whose move
    // does not press down still reports ground.
    float contactOffset = 0.01f;
};

struct BodyDef {
    BodyKind kind = BodyKind::Box;
    // Box, ramp and trigger: centre of the box. Character: the body's origin (see centre above).
    glm::vec3 position{0.0f};
    // Box, ramp (its bounding box) and trigger.
    glm::vec3 halfExtents{0.5f};
    // Ramp: height of the top above the bottom at the -z end; the +z end is at full height.
    float rampLowHeight = 0.0f;
    CharacterSettings character;
    std::string tag;
    TagId tagId = 0;  // the game's number for the tag, kept for it
    std::uint64_t userData = 0;
    // Filtering as in most engines: two bodies meet when each one's layers are in the other's
    // mask. Casts take a mask of the layers they see.
    std::uint32_t layers = 1u;
    std::uint32_t collideMask = kAllLayers;
    bool enabled = true;
    // Whether this body sets off triggers it overlaps. Characters do by default; a trigger that
    // detects others (a catch zone moved with the runner) turns this on.
    bool detectsTriggers = false;
};

[[nodiscard]] BodyDef MakeBoxDef(glm::vec3 centre, glm::vec3 halfExtents);
[[nodiscard]] BodyDef MakeRampDef(glm::vec3 centre, glm::vec3 halfExtents, float lowHeight);
[[nodiscard]] BodyDef MakeTriggerDef(glm::vec3 centre, glm::vec3 halfExtents, std::string tag);
[[nodiscard]] BodyDef MakeCharacterDef(glm::vec3 position, const CharacterSettings& settings);

// What a Move touched on its way.
struct CollisionFlags {
    bool sides = false;
    bool above = false;
    bool below = false;

    [[nodiscard]] constexpr bool Any() const noexcept { return sides || above || below; }
    constexpr CollisionFlags& operator|=(CollisionFlags o) noexcept {
        sides |= o.sides;
        above |= o.above;
        below |= o.below;
        return *this;
    }
};

// One entry of a body into a trigger. Tags are interned by the world and stay valid for its
// lifetime, so an event outlives the bodies it names.
struct TriggerEvent {
    BodyHandle trigger;
    BodyHandle visitor;
    std::uint64_t triggerUserData = 0;
    std::uint64_t visitorUserData = 0;
    std::string_view triggerTag;
    std::string_view visitorTag;
};

enum class TriggerQuery : std::uint8_t { Ignore, Include };

struct Hit {
    BodyHandle body;
    glm::vec3 point{0.0f};   // where the ray or sphere touches the body's surface
    float distance = 0.0f;   // how far the origin travelled to the touch
    glm::vec3 normal{0.0f};  // surface normal at the touch, pointing out of the body
};

}  // namespace dl::physics
