#pragma once
// The world's record of one body and the shape arithmetic the movement and cast code share.
// Internal to the physics module.
#include <cstdint>

#include "platform/physics/aabb.hpp"
#include "platform/physics/physics_types.hpp"

namespace dl::physics::detail {

struct Body {
    BodyKind kind = BodyKind::Box;
    bool alive = false;
    bool enabled = false;
    bool detectsTriggers = false;
    std::uint32_t generation = 1;
    glm::vec3 position{0.0f};
    glm::vec3 halfExtents{0.0f};
    float rampLowHeight = 0.0f;
    CharacterSettings character;
    CollisionFlags lastFlags;
    glm::vec3 lastMove{0.0f};
    std::uint32_t tagIndex = 0;  // of the world's interned tags
    TagId tagId = 0;
    std::uint64_t userData = 0;
    std::uint32_t layers = 1u;
    std::uint32_t collideMask = kAllLayers;
};

[[nodiscard]] inline bool IsSolid(const Body& b) noexcept {
    return b.kind == BodyKind::Box || b.kind == BodyKind::Ramp;
}

[[nodiscard]] inline bool IsActive(const Body& b) noexcept { return b.alive && b.enabled; }

[[nodiscard]] inline bool Meets(const Body& a, const Body& b) noexcept {
    return (a.layers & b.collideMask) != 0 && (b.layers & a.collideMask) != 0;
}

[[nodiscard]] inline Aabb BoundsOf(const Body& b) noexcept {
    if (b.kind == BodyKind::Character) {
        const CharacterSettings& c = b.character;
        return Aabb::FromCentre(b.position + c.centre, {c.radius, c.height * 0.5f, c.radius});
    }
    return Aabb::FromCentre(b.position, b.halfExtents);
}

// Rise of a ramp's top per unit of z.
[[nodiscard]] inline float RampSlope(const Body& b) noexcept {
    if (b.halfExtents.z <= 0.0f) return 0.0f;
    return (2.0f * b.halfExtents.y - b.rampLowHeight) / (2.0f * b.halfExtents.z);
}

// Height of a ramp's top at z (clamped to the ramp's length).
[[nodiscard]] inline float RampTopAt(const Body& b, float z) noexcept {
    const float minZ = b.position.z - b.halfExtents.z;
    const float bottom = b.position.y - b.halfExtents.y;
    const float along = std::clamp(z - minZ, 0.0f, 2.0f * b.halfExtents.z);
    return bottom + b.rampLowHeight + RampSlope(b) * along;
}

// The solid as a box, as seen by a character whose footprint reaches up to footMaxZ. A ramp rises
// along +z, so its highest point under that footprint is at the footprint's far end: for the
// character it is a box of that height.
[[nodiscard]] inline Aabb SolidBoxFor(const Body& b, float footMaxZ) noexcept {
    Aabb box = BoundsOf(b);
    if (b.kind == BodyKind::Ramp) box.max.y = RampTopAt(b, std::min(footMaxZ, box.max.z));
    return box;
}

}  // namespace dl::physics::detail
