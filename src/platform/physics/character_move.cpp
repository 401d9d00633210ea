// The character controller's Move.
//
// A move is cut into sub-steps of at most kMaxSubStep units; each sub-step moves along y, then x,
// then z, and each of those is swept: every face the box would cross on the way is found, so a
// thin wall stops even a move far longer than the wall is thick. Sub-steps only keep stepping
// and ramp climbing close to the true path.
//
// The character rests exactly on what it stands on; touching faces do not count as overlap (see
// kTouchSlop), and "grounded" also accepts feet up to contactOffset above a surface. Gravity then
// presses the character onto the same height every frame, so the grounded report does not
// flicker.
#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <numbers>

#include "platform/physics/physics_world.hpp"

namespace dl::physics {

namespace {

using detail::Body;

constexpr float kMaxSubStep = 0.25f;
constexpr int kMaxSubSteps = 64;

struct Mover {
    const std::vector<Body>& bodies;
    const std::vector<std::uint32_t>& solids;
    const CharacterSettings& settings;
    float walkableSlope;  // tan of the slope limit
    glm::vec3 position;
    CollisionFlags flags;

    [[nodiscard]] Aabb Box() const {
        return Aabb::FromCentre(position + settings.centre,
                                {settings.radius, settings.height * 0.5f, settings.radius});
    }
    [[nodiscard]] bool Walkable(const Body& ramp) const {
        return RampSlope(ramp) <= walkableSlope * (1.0f + 1e-5f);
    }

    void MoveVertical(float dy);
    void MoveHorizontal(int axis, float d);
    [[nodiscard]] bool HasRoom(const Aabb& box, const Aabb& from) const;
    [[nodiscard]] float SupportingRampRise(const Aabb& from, const Aabb& to) const;
    [[nodiscard]] bool StandsOnSomething() const;
};

// Whether the box starts inside a solid, from the bodies near it along z.
bool StartsInside(const std::vector<Body>& bodies, const std::vector<std::uint32_t>& near,
                  const Body& self, const Mover& m) {
    const Aabb box = m.Box();
    for (std::uint32_t i : near) {
        const Body& s = bodies[i];
        if (IsActive(s) && IsSolid(s) && Meets(self, s) && Overlaps(box, SolidBoxFor(s, box.max.z)))
            return true;
    }
    return false;
}

// Pushes the box out of solids it starts inside (a teleport may leave it there), each time along
// the shortest way out. `active` are the enabled bodies in body order: a push may carry the box
// far, so the solids are looked at in full.
void Depenetrate(const std::vector<Body>& bodies, const std::vector<std::uint32_t>& active,
                 const Body& self, Mover& m) {
    constexpr int kPasses = 4;
    for (int pass = 0; pass < kPasses; ++pass) {
        bool pushed = false;
        for (std::uint32_t i : active) {
            const Body& s = bodies[i];
            if (!IsActive(s) || !IsSolid(s) || !Meets(self, s)) continue;
            const Aabb box = m.Box();
            const Aabb e = SolidBoxFor(s, box.max.z);
            if (!Overlaps(box, e)) continue;
            // Way out along +x, -x, +y, -y, +z, -z.
            const float out[6] = {e.max.x - box.min.x, box.max.x - e.min.x, e.max.y - box.min.y,
                                  box.max.y - e.min.y, e.max.z - box.min.z, box.max.z - e.min.z};
            const int k = static_cast<int>(std::min_element(out, out + 6) - out);
            const int axis = k / 2;
            const float sign = k % 2 == 0 ? 1.0f : -1.0f;
            m.position[axis] += sign * out[k];
            if (axis == 1) {
                (sign > 0.0f ? m.flags.below : m.flags.above) = true;
            } else {
                m.flags.sides = true;
            }
            pushed = true;
        }
        if (!pushed) return;
    }
}

void Mover::MoveVertical(float dy) {
    if (dy == 0.0f) return;
    const Aabb b0 = Box();
    const float target = dy < 0.0f ? b0.min.y + dy : b0.max.y + dy;
    float stop = target;
    bool hit = false;
    for (std::uint32_t i : solids) {
        const Aabb e = SolidBoxFor(bodies[i], b0.max.z);
        if (!FootprintsOverlap(b0, e) || Overlaps(b0, e)) continue;
        if (dy < 0.0f) {
            if (e.max.y <= b0.min.y + kTouchSlop && e.max.y > stop) {
                stop = e.max.y;
                hit = true;
            }
        } else if (e.min.y >= b0.max.y - kTouchSlop && e.min.y < stop) {
            stop = e.min.y;
            hit = true;
        }
    }
    position.y += stop - (dy < 0.0f ? b0.min.y : b0.max.y);
    if (hit) (dy < 0.0f ? flags.below : flags.above) = true;
}

// How much the walkable ramps the character stands on rise between two of its footprints. A box
// whose top is level with a ramp's high end then reads as no ledge, even with no step offset.
float Mover::SupportingRampRise(const Aabb& from, const Aabb& to) const {
    float rise = 0.0f;
    for (std::uint32_t i : solids) {
        const Body& s = bodies[i];
        if (s.kind != BodyKind::Ramp || !Walkable(s)) continue;
        const Aabb e = SolidBoxFor(s, from.max.z);
        if (!FootprintsOverlap(from, e)) continue;
        if (std::abs(e.max.y - from.min.y) > settings.contactOffset + kTouchSlop) {
            continue;
        }
        rise = std::max(rise, RampTopAt(s, to.max.z) - e.max.y);
    }
    return rise;
}

bool Mover::HasRoom(const Aabb& box, const Aabb& from) const {
    for (std::uint32_t i : solids) {
        const Body& s = bodies[i];
        if (Overlaps(from, SolidBoxFor(s, from.max.z))) continue;  // still leaving it
        if (Overlaps(box, SolidBoxFor(s, box.max.z))) return false;
    }
    return true;
}

void Mover::MoveHorizontal(int axis, float d) {
    if (d == 0.0f) return;
    const float sign = d > 0.0f ? 1.0f : -1.0f;
    const Aabb b0 = Box();
    const float bottom = b0.min.y;

    // What one solid means for a move that reaches `to`: whether it is in the way at all, whether
    // it can be climbed, how far the box gets before touching it, and its top there.
    struct Contact {
        bool inWay = false;
        bool climbable = false;
        float distance = 0.0f;
        float top = 0.0f;
    };
    const auto examine = [&](const Body& s, const Aabb& to, float rampRise) {
        Contact c;
        const Aabb swept = Union(b0, to);
        const Aabb atStart = SolidBoxFor(s, b0.max.z);
        const Aabb atEnd = SolidBoxFor(s, swept.max.z);
        if (Overlaps(b0, atStart) || !Overlaps(swept, atEnd)) return c;
        c.inWay = true;
        c.top = atEnd.max.y;
        const float lift = atEnd.max.y - bottom;
        c.distance = sign > 0.0f ? atEnd.min[axis] - b0.max[axis] : b0.min[axis] - atEnd.max[axis];
        if (s.kind == BodyKind::Box) {
            c.climbable = lift <= settings.stepOffset + rampRise + kTouchSlop;
        } else if (axis == 2 && sign > 0.0f && OverlapsOnAxis(b0, atStart, 2)) {
            // Already over the ramp: its slanted top rises in front of the feet.
            c.climbable = Walkable(s);
            const float slope = RampSlope(s);
            if (!c.climbable && slope > 0.0f) {
                const float lowTop = atStart.min.y + s.rampLowHeight;
                const float reachZ = atStart.min.z + (bottom - lowTop) / slope;
                c.distance = reachZ - b0.max.z;
            }
        } else if (!Walkable(s) && axis == 2 && sign > 0.0f) {
            // A steep ramp's slope starts right at its low end: that face is a wall.
            c.climbable = false;
        } else {
            // Entering the ramp over one of its faces: a ledge, plus the ramp's own rise over
            // the move when it can be walked.
            const float walk = Walkable(s) ? RampSlope(s) * std::abs(d) : 0.0f;
            c.climbable = lift <= settings.stepOffset + rampRise + walk + kTouchSlop;
        }
        c.distance = std::max(c.distance, 0.0f);
        return c;
    };

    Aabb to = b0;
    to.min[axis] += d;
    to.max[axis] += d;
    const float rise = SupportingRampRise(b0, to);

    // The nearest solid that cannot be climbed stops the move.
    float reach = std::abs(d);
    bool blocked = false;
    for (std::uint32_t i : solids) {
        const Contact c = examine(bodies[i], to, rise);
        if (c.inWay && !c.climbable && c.distance < reach) {
            reach = c.distance;
            blocked = true;
        }
    }

    // Climbable solids met before that lift the box onto the highest of them, if it fits there.
    to = b0;
    to.min[axis] += sign * reach;
    to.max[axis] += sign * reach;
    float newBottom = bottom;
    float firstClimb = reach;
    for (std::uint32_t i : solids) {
        const Contact c = examine(bodies[i], to, rise);
        if (c.inWay && c.climbable) {
            newBottom = std::max(newBottom, c.top);
            firstClimb = std::min(firstClimb, c.distance);
        }
    }
    float lift = newBottom - bottom;
    if (lift > 0.0f && !HasRoom(to.Shifted({0.0f, lift, 0.0f}), b0)) {
        reach = firstClimb;
        blocked = true;
        lift = 0.0f;
    }
    position[axis] += sign * reach;
    if (lift > 0.0f) {
        position.y += lift;
        flags.below = true;
    }
    if (blocked) flags.sides = true;
}

bool Mover::StandsOnSomething() const {
    const Aabb b = Box();
    for (std::uint32_t i : solids) {
        const Aabb e = SolidBoxFor(bodies[i], b.max.z);
        if (!FootprintsOverlap(b, e)) continue;
        if (e.max.y <= b.min.y + kTouchSlop &&
            e.max.y >= b.min.y - settings.contactOffset - kTouchSlop) {
            return true;
        }
    }
    return false;
}

}  // namespace

void PhysicsWorld::CollectNear(const Aabb& region, std::uint32_t self) {
    nearSolids_.clear();
    nearTriggers_.clear();
    const Body& me = bodies_[self];
    // The sub-steps stay inside the region along z, to within rounding; triggers are tested
    // against each sub-step's path later, so taking a little more along z is harmless.
    constexpr float kMargin = 1.0f;
    for (const std::uint32_t i :
         Candidates(region.min.z - kMargin, region.max.z + kMargin, candidates_)) {
        const Body& b = bodies_[i];
        if (i == self || !IsActive(b)) continue;
        if (IsSolid(b) && Meets(me, b) && FootprintsOverlap(region, BoundsOf(b))) {
            nearSolids_.push_back(i);
        } else if (me.detectsTriggers && CanPair(i, self)) {
            nearTriggers_.push_back(i);
        }
    }
}

CollisionFlags PhysicsWorld::Move(BodyHandle character, glm::vec3 displacement) {
    Body* self = Find(character);
    if (self == nullptr || self->kind != BodyKind::Character) return {};
    assert(std::isfinite(displacement.x) && std::isfinite(displacement.y) &&
           std::isfinite(displacement.z));
    if (!std::isfinite(displacement.x + displacement.y + displacement.z)) displacement = {};
    const std::uint32_t slot = character.index - 1;
    const glm::vec3 start = self->position;

    if (!self->enabled) {
        self->position += displacement;
        self->lastFlags = {};
        self->lastMove = displacement;
        return {};
    }

    constexpr float kMaxSlopeDegrees = 89.0f;
    const float limit = std::min(self->character.slopeLimitDegrees, kMaxSlopeDegrees);
    Mover m{bodies_,         nearSolids_,
            self->character, std::tan(limit * std::numbers::pi_v<float> / 180.0f),
            start,           {}};

    {
        const Aabb box = m.Box();
        if (StartsInside(bodies_, Candidates(box.min.z, box.max.z, candidates_), *self, m))
            Depenetrate(bodies_, active_, *self, m);
    }

    // Everything the move could touch lies under the footprint it sweeps.
    const Aabb from = m.Box();
    Aabb region = Union(from, from.Shifted(displacement));
    region.min -= glm::vec3(m.settings.contactOffset);
    region.max += glm::vec3(m.settings.contactOffset);
    CollectNear(region, slot);

    const float longest =
        std::max({std::abs(displacement.x), std::abs(displacement.y), std::abs(displacement.z)});
    // Capped as a float: a long move would overflow the int it becomes.
    const int steps = static_cast<int>(
        std::clamp(std::ceil(longest / kMaxSubStep), 1.0f, static_cast<float>(kMaxSubSteps)));
    const glm::vec3 part = displacement / static_cast<float>(steps);
    // A horizontal axis nothing has stopped aims each sub-step at its place on the whole move,
    // counted from where the move began, so the move ends one rounding away from start +
    // displacement. Adding the equal parts one by one rounded the same way every time: a run
    // gained about 3e-5 units a frame.
    const glm::vec3 begin = m.position;
    std::array<bool, 3> free{true, true, true};
    for (int i = 0; i < steps; ++i) {
        const Aabb before = m.Box();
        m.MoveVertical(part.y);
        for (const int axis : {0, 2}) {
            const float aim = i + 1 == steps ? begin[axis] + displacement[axis]
                                             : begin[axis] + part[axis] * static_cast<float>(i + 1);
            const float want = free[axis] ? aim - m.position[axis] : part[axis];
            const float was = m.position[axis];
            m.MoveHorizontal(axis, want);
            if (m.position[axis] != was + want) free[axis] = false;
        }
        const Aabb path = Union(before, m.Box());
        for (std::uint32_t t : nearTriggers_) {
            if (Overlaps(path, BoundsOf(bodies_[t]))) NoteTouched(t, slot);
        }
    }
    if (!m.flags.below && displacement.y <= 0.0f && m.StandsOnSomething()) m.flags.below = true;

    // NoteTouched may not reallocate bodies_, but take the body afresh to keep that obvious.
    Body& body = bodies_[slot];
    body.position = m.position;
    body.lastFlags = m.flags;
    body.lastMove = m.position - start;
    Track(slot);
    return m.flags;
}

}  // namespace dl::physics
