// Ray and sphere casts. Every shape is convex and bounded by at most seven planes (a box's six,
// and a ramp's slanted top), so a cast clips the ray against those planes; a sphere cast moves
// each plane out by the radius.
#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <optional>
#include <vector>

#include "platform/physics/physics_world.hpp"

namespace dl::physics {

namespace {

using detail::Body;

// Inside is where dot(normal, p) <= offset.
struct Plane {
    glm::vec3 normal;
    float offset;
};

using Planes = std::array<Plane, 7>;

// `box`: the body's bounds (BoundsOf), which the caller has already.
int PlanesOf(const Body& b, const Aabb& box, float grow, Planes& out) {
    out[0] = {{1.0f, 0.0f, 0.0f}, box.max.x + grow};
    out[1] = {{-1.0f, 0.0f, 0.0f}, -box.min.x + grow};
    out[2] = {{0.0f, 1.0f, 0.0f}, box.max.y + grow};
    out[3] = {{0.0f, -1.0f, 0.0f}, -box.min.y + grow};
    out[4] = {{0.0f, 0.0f, 1.0f}, box.max.z + grow};
    out[5] = {{0.0f, 0.0f, -1.0f}, -box.min.z + grow};
    if (b.kind != BodyKind::Ramp) return 6;
    // y - slope * z <= lowTop - slope * minZ, normalised so that growing it is a true distance.
    const float slope = RampSlope(b);
    const float length = std::sqrt(1.0f + slope * slope);
    const float lowTop = box.min.y + b.rampLowHeight;
    out[6] = {glm::vec3(0.0f, 1.0f, -slope) / length, (lowTop - slope * box.min.z) / length + grow};
    return 7;
}

struct Clip {
    float distance;
    glm::vec3 normal;
};

// Where a ray enters the region inside all planes, if it does so within [0, maxDistance]. A ray
// that starts inside does not count: casts ignore shapes they start in.
std::optional<Clip> ClipRay(const Planes& planes, int count, glm::vec3 origin, glm::vec3 dir,
                            float maxDistance) {
    float enter = -std::numeric_limits<float>::infinity();
    float exit = maxDistance;
    glm::vec3 normal{0.0f};
    for (int i = 0; i < count; ++i) {
        const Plane& p = planes[i];
        const float along = glm::dot(p.normal, dir);
        const float room = p.offset - glm::dot(p.normal, origin);  // >= 0: origin on inner side
        if (std::abs(along) < 1e-12f) {
            if (room < 0.0f) return std::nullopt;
            continue;
        }
        const float t = room / along;
        if (along < 0.0f) {
            if (t > enter) {
                enter = t;
                normal = p.normal;
            }
        } else {
            exit = std::min(exit, t);
        }
        if (enter > exit) return std::nullopt;
    }
    if (enter < 0.0f) return std::nullopt;
    return Clip{enter, normal};
}

// `active`: the enabled bodies, in body order.
std::optional<Hit> Cast(const std::vector<Body>& bodies, const std::vector<std::uint32_t>& active,
                        glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                        std::uint32_t layerMask, TriggerQuery triggers) {
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance >= 0.0f) || !(radius >= 0.0f)) return std::nullopt;
    const glm::vec3 dir = direction / length;
    // The stretch of z the cast sweeps, with a unit of slack for the rounding of its end: a body
    // wholly outside it cannot be met, and is passed over before its planes are worked out.
    const float endZ = origin.z + dir.z * maxDistance;
    const float reach = radius + 1.0f;
    float lowZ = std::min(origin.z, endZ) - reach;
    float highZ = std::max(origin.z, endZ) + reach;
    if (!(lowZ <= highZ)) {
        lowZ = -std::numeric_limits<float>::infinity();
        highZ = std::numeric_limits<float>::infinity();
    }
    std::optional<Hit> best;
    float nearest = maxDistance;
    Planes planes{};
    for (const std::uint32_t i : active) {
        const Body& b = bodies[i];
        if (!IsActive(b) || (b.layers & layerMask) == 0) continue;
        if (b.kind == BodyKind::Trigger && triggers == TriggerQuery::Ignore) continue;
        const Aabb bounds = BoundsOf(b);
        if (bounds.max.z < lowZ || bounds.min.z > highZ) continue;
        const int count = PlanesOf(b, bounds, radius, planes);
        const std::optional<Clip> clip = ClipRay(planes, count, origin, dir, nearest);
        // Ties keep the earlier body, so results do not depend on anything but creation order.
        if (!clip || (best && clip->distance >= nearest)) continue;
        nearest = clip->distance;
        const glm::vec3 centre = origin + dir * clip->distance;
        best = Hit{
            {i + 1, b.generation}, centre - clip->normal * radius, clip->distance, clip->normal};
    }
    return best;
}

}  // namespace

std::optional<Hit> PhysicsWorld::RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                         std::uint32_t layerMask, TriggerQuery triggers) const {
    return Cast(bodies_, active_, origin, 0.0f, direction, maxDistance, layerMask, triggers);
}

std::optional<Hit> PhysicsWorld::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                            float maxDistance, std::uint32_t layerMask,
                                            TriggerQuery triggers) const {
    return Cast(bodies_, active_, origin, radius, direction, maxDistance, layerMask, triggers);
}

}  // namespace dl::physics
