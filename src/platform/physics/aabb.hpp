#pragma once
// Axis-aligned boxes and the overlap tolerance shared by the movement, trigger and cast code.
#include <algorithm>
#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace dl::physics {

struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    [[nodiscard]] static Aabb FromCentre(glm::vec3 centre, glm::vec3 half) noexcept {
        return {centre - half, centre + half};
    }
    [[nodiscard]] Aabb Shifted(glm::vec3 by) const noexcept { return {min + by, max + by}; }
    [[nodiscard]] glm::vec3 Centre() const noexcept { return (min + max) * 0.5f; }
};

[[nodiscard]] inline Aabb Union(const Aabb& a, const Aabb& b) noexcept {
    return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

// Faces that touch, to within rounding, do not overlap: a body resting on a floor or pushed flush
// against a wall is not inside it.
inline constexpr float kTouchSlop = 1e-4f;

[[nodiscard]] inline bool OverlapsOnAxis(const Aabb& a, const Aabb& b, int axis) noexcept {
    const float lo = std::max(a.min[axis], b.min[axis]);
    const float hi = std::min(a.max[axis], b.max[axis]);
    return hi - lo > kTouchSlop;
}

[[nodiscard]] inline bool Overlaps(const Aabb& a, const Aabb& b) noexcept {
    return OverlapsOnAxis(a, b, 0) && OverlapsOnAxis(a, b, 1) && OverlapsOnAxis(a, b, 2);
}

// Overlap of the x-z footprints only.
[[nodiscard]] inline bool FootprintsOverlap(const Aabb& a, const Aabb& b) noexcept {
    return OverlapsOnAxis(a, b, 0) && OverlapsOnAxis(a, b, 2);
}

}  // namespace dl::physics
