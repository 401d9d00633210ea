#include "bot/runner_model.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dl::bot {

namespace {
// Safety margins around what the runner must not touch, and how far feet may climb a step.
constexpr float kHazardMargin = 0.25f;
constexpr float kPrizeMargin = 0.0f;
constexpr float kSideMargin = 0.1f;
constexpr float kHeightMargin = 0.1f;
constexpr float kStepUp = 0.3f;
constexpr float kContact = 0.01f;
// The character's move comes in sub-steps of at most this length, each down (or up) first and
// then forward.
constexpr float kSubStep = 0.25f;
constexpr int kMostSubSteps = 64;
// Past how far a frame's move can reach, for rounding.
constexpr float kReachSlack = 0.01f;

// A lane's items reach at most this far from its middle (a car's side volumes), plus the
// runner's half width and the margin: lanes further away need no looking at.
constexpr float kNearLane = 1.5f + 1.0f + 0.5f + kHazardMargin;

// The shortest stretch of the lanes' index.
constexpr float kStretch = 4.0f;

float MoveTowards(float from, float to, float step) {
    if (std::abs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

int SubSteps(float dy, float dz) {
    const float longest = std::max(std::abs(dy), std::abs(dz));
    return std::clamp(static_cast<int>(std::ceil(longest / kSubStep)), 1, kMostSubSteps);
}

// For each stretch, the first item whose list so far reaches into it.
template <class T>
void IndexList(const std::vector<T>& items, float from, float stretch, int stretches,
               std::uint16_t* first) {
    std::size_t i = 0;
    float reach = -std::numeric_limits<float>::infinity();  // the furthest end of items before i
    for (int k = 0; k <= stretches; ++k) {
        const float begins = from + stretch * static_cast<float>(k);
        // Items before i all end before `begins` (reach is their furthest end).
        while (i < items.size() && std::max(reach, items[i].box.z1) < begins) {
            reach = std::max(reach, items[i].box.z1);
            ++i;
        }
        first[k] = static_cast<std::uint16_t>(i);
    }
}
}  // namespace

RunnerModel::RunnerModel(const RunnerTuning& tuning, const TrackView& view)
    : t_(tuning), view_(view) {
    Index();
}

void RunnerModel::Index() {
    float from = std::numeric_limits<float>::infinity(), to = -from;
    for (const LaneView& lane : view_.lanes) {
        for (const Hazard& h : lane.hazards)
            from = std::min(from, h.box.z0), to = std::max(to, h.box.z1);
        for (const Solid& h : lane.solids)
            from = std::min(from, h.box.z0), to = std::max(to, h.box.z1);
        for (const Prize& h : lane.prizes)
            from = std::min(from, h.box.z0), to = std::max(to, h.box.z1);
    }
    if (!(from <= to)) {
        stretches_ = 0;
        return;
    }
    indexFrom_ = from;
    stretch_ = std::max(kStretch, (to - from) / static_cast<float>(kMostStretches));
    stretches_ = std::min(kMostStretches, static_cast<int>(std::ceil((to - from) / stretch_)));
    for (std::size_t l = 0; l < 3; ++l) {
        const LaneView& lane = view_.lanes[l];
        IndexList(lane.hazards, from, stretch_, stretches_, first_[l][kHazards].data());
        IndexList(lane.solids, from, stretch_, stretches_, first_[l][kSolids].data());
        IndexList(lane.prizes, from, stretch_, stretches_, first_[l][kPrizes].data());
    }
}

std::size_t RunnerModel::First(std::size_t lane, List list, float z) const noexcept {
    if (stretches_ == 0 || !(z >= indexFrom_)) return 0;
    const int k = std::min(stretches_, static_cast<int>((z - indexFrom_) / stretch_));
    return first_[lane][list][static_cast<std::size_t>(k)];
}

void RunnerModel::Gather(float x0, float x1, float z0, float z1, Near& near) const {
    const float r = t_.radius;
    const float from = z0 - r - kHazardMargin, to = z1 + r + kHazardMargin;
    for (std::size_t i = 0; i < 3; ++i) {
        const float laneX = view_.laneX[i];
        if (laneX < x0 - kNearLane || laneX > x1 + kNearLane) continue;
        const LaneView& lane = view_.lanes[i];
        for (std::size_t k = First(i, kHazards, from); k < lane.hazards.size(); ++k) {
            const Hazard& h = lane.hazards[k];
            if (h.box.z0 > to) break;
            if (h.box.z1 < from) continue;
            if (near.hazardCount == Near::kMost) {
                near.overflow = true;
                break;
            }
            near.hazards[static_cast<std::size_t>(near.hazardCount++)] = &h;
        }
        for (std::size_t k = First(i, kSolids, from); k < lane.solids.size(); ++k) {
            const Solid& solid = lane.solids[k];
            if (solid.box.z0 > to) break;
            if (solid.box.z1 < from) continue;
            if (near.solidCount == Near::kMost) {
                near.overflow = true;
                break;
            }
            near.solids[static_cast<std::size_t>(near.solidCount++)] = &solid;
        }
    }
}

float RunnerModel::FloorAmong(const Near& near, float x, float z, float fromZ, float feet,
                              float drop) const {
    const float r = t_.radius;
    float floor = 0.0f;
    // A ledge is met with the feet already lowered by the sub-steps up to it: a fast drop into
    // the gap between two cars runs into the second one's front.
    const int subSteps = SubSteps(drop, z - fromZ);
    for (int i = 0; i < near.solidCount; ++i) {
        const Solid& solid = *near.solids[static_cast<std::size_t>(i)];
        if (solid.box.z0 > z + r || solid.box.z1 < z - r || x + r <= solid.box.x0 ||
            x - r >= solid.box.x1)
            continue;
        // The top under the runner's front edge. A ledge is climbed up to the step height; a
        // ramp is walked up from wherever the runner was on or above its slope.
        const float top = solid.TopAt(std::min(z + r, solid.box.z1));
        const float reach = solid.ramp ? solid.TopAt(std::min(fromZ + r, solid.box.z1)) : top;
        float feetThere = feet;
        if (drop != 0.0f && !solid.ramp && solid.box.z0 > fromZ + r && z > fromZ) {
            const float f = (solid.box.z0 - fromZ - r) / (z - fromZ);
            const int before = std::min(subSteps - 1, static_cast<int>(f * subSteps));
            feetThere += drop * static_cast<float>(before + 1) / static_cast<float>(subSteps);
        }
        if (reach <= feetThere + kStepUp) floor = std::max(floor, top);
    }
    return floor;
}

float RunnerModel::Reach(const Near& near, float x, float fromZ, float z, float feet,
                         float rise) const {
    const float r = t_.radius;
    const int subSteps = SubSteps(rise, z - fromZ);
    for (int i = 0; i < near.solidCount; ++i) {
        const Solid& solid = *near.solids[static_cast<std::size_t>(i)];
        if (solid.ramp || solid.box.z0 < fromZ + r - kContact || solid.box.z0 >= z + r ||
            x + r <= solid.box.x0 || x - r >= solid.box.x1 || feet + t_.height <= solid.box.y0)
            continue;
        // The feet as the sub-step that meets its front finds them; up a ramp, as high as the
        // ramp has carried them there.
        const float f = (solid.box.z0 - fromZ - r) / (z - fromZ);
        const int before = std::min(subSteps - 1, static_cast<int>(f * subSteps));
        const float there =
            std::max(feet + rise * static_cast<float>(before + 1) / static_cast<float>(subSteps),
                     RampUnder(near, x, fromZ, feet, solid.box.z0));
        if (solid.box.y1 > there + kStepUp) z = solid.box.z0 - r;
    }
    return z;
}

float RunnerModel::RampUnder(const Near& near, float x, float fromZ, float feet, float z) const {
    const float r = t_.radius;
    float top = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < near.solidCount; ++i) {
        const Solid& ramp = *near.solids[static_cast<std::size_t>(i)];
        if (!ramp.ramp || ramp.box.z0 > fromZ + r || ramp.box.z1 < fromZ - r ||
            x + r <= ramp.box.x0 || x - r >= ramp.box.x1)
            continue;
        // Walked on: the feet were on its slope where the frame began.
        if (std::abs(ramp.TopAt(std::min(fromZ + r, ramp.box.z1)) - feet) > kStepUp) continue;
        top = std::max(top, ramp.TopAt(std::min(z, ramp.box.z1)));
    }
    return top;
}

float RunnerModel::SupportEnd(const Near& near, float x, float z, float feet) const {
    const float r = t_.radius;
    float end = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < near.solidCount; ++i) {
        const Solid& solid = *near.solids[static_cast<std::size_t>(i)];
        if (solid.box.z0 > z + r || solid.box.z1 < z - r || x + r <= solid.box.x0 ||
            x - r >= solid.box.x1)
            continue;
        if (std::abs(solid.TopAt(std::min(z + r, solid.box.z1)) - feet) <= kContact)
            end = std::max(end, solid.box.z1);
    }
    return end;
}

float RunnerModel::Floor(float x, float z, float fromZ, float feet, float drop) const {
    Near near;
    Gather(x, x, std::min(z, fromZ), z, near);
    return FloorAmong(near, x, z, fromZ, feet, drop);
}

bool RunnerModel::CanApply(const RunnerState& s, Command c) const {
    switch (c) {
        case Command::None:
            return true;
        case Command::Left:
            return s.lane > 0;
        case Command::Right:
            return s.lane < 2;
        case Command::Up:
            return s.grounded;
        case Command::Down:
            return !s.flying;
    }
    return false;
}

bool RunnerModel::Worthwhile(const RunnerState& s, Command c) const {
    const bool groundLevel = s.y < kStepUp;
    if (c != Command::Up && !(c == Command::Down && s.grounded)) return true;
    // Off the ground a jump carries over a gap between roofs; down there a jump or a roll is for
    // a barricade coming within the time they last.
    if (c == Command::Up && !groundLevel) return true;
    const float from = s.z - 2.0f;
    const float reach = s.vz * (t_.rollSeconds + 0.2f) + 4.0f;
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& hazards = view_.lanes[i].hazards;
        for (std::size_t k = First(i, kHazards, from); k < hazards.size(); ++k) {
            const Hazard& h = hazards[k];
            if (h.box.z0 > s.z + reach) break;
            if (h.box.z0 < from) continue;
            if (h.kind == HazardKind::LargeBarricade) return true;
            if (h.kind == HazardKind::SmallBarricade && c == Command::Up) return true;
        }
    }
    return false;
}

bool RunnerModel::Apply(RunnerState& s, Command c) const {
    if (!CanApply(s, c)) return false;
    switch (c) {
        case Command::None:
            break;
        case Command::Left:
        case Command::Right:
            s.previousLane = s.lane;
            s.lane += c == Command::Right ? 1 : -1;
            // A lane change on the ground asks for the run animation, which ends a roll.
            if (s.grounded && !s.hoverboard && s.rolling)
                s.rollLeft = std::min(s.rollLeft, t_.laneChangeRunDelay);
            break;
        case Command::Up:
            s.jumpJustPressed = true;
            s.vy = t_.jumpSpeed;
            s.hasJumped = true;
            // The jump cancels a pending run animation: a roll goes on until the landing.
            if (s.rolling) s.rollLeft = 1e9f;
            break;
        case Command::Down:
            if (!s.grounded) s.fastDrop = true;
            s.rolling = true;
            s.rollLeft = t_.rollSeconds;
            break;
    }
    return true;
}

bool RunnerModel::Overlaps(const Sweep& at, const Box& b, float m) const {
    const float r = t_.radius;
    // Heights are followed closely; the margin is for where and when, less for how high.
    const float my = std::min(m, kHeightMargin);
    return at.x1 + r > b.x0 - m && at.x0 - r < b.x1 + m && at.y1 + t_.height > b.y0 - my &&
           at.y0 < b.y1 + my && at.z1 + r > b.z0 - m && at.z0 - r < b.z1 + m;
}

bool RunnerModel::Meets(const Hazard& h, const Sweep& at, const RunnerState& s) const {
    if (s.flying || s.hoverboard) return false;
    if (h.kind == HazardKind::LargeBarricade && s.rolling) return false;
    return Overlaps(at, h.box, kHazardMargin);
}

bool RunnerModel::Meets(const Solid& solid, const Sweep& at) const {
    // A train's sides, below its roof, send a runner changing lane into them back to the lane it
    // came from: into whatever is there, often the train it was dodging. The bot treats them as
    // walls it must not touch.
    if (at.y0 >= solid.box.y1 - t_.roofClearance) return false;
    for (const bool left : {true, false}) {
        Box side = solid.box;
        side.x0 = left ? solid.box.x0 - t_.sideWidth : solid.box.x1;
        side.x1 = side.x0 + t_.sideWidth;
        side.y1 -= t_.roofClearance;
        if (Overlaps(at, side, kSideMargin)) return true;
    }
    return false;
}

bool RunnerModel::Touches(const Near& near, const Sweep& at, const RunnerState& s) const {
    for (int i = 0; i < near.hazardCount; ++i) {
        if (Meets(*near.hazards[static_cast<std::size_t>(i)], at, s)) return true;
    }
    for (int i = 0; i < near.solidCount; ++i) {
        if (Meets(*near.solids[static_cast<std::size_t>(i)], at)) return true;
    }
    return false;
}

void RunnerModel::Keep(const Near& near, const Sweep& at, const RunnerState& s, Near& kept) const {
    kept.hazardCount = kept.solidCount = 0;
    for (int i = 0; i < near.hazardCount; ++i) {
        const Hazard* h = near.hazards[static_cast<std::size_t>(i)];
        if (Meets(*h, at, s)) kept.hazards[static_cast<std::size_t>(kept.hazardCount++)] = h;
    }
    for (int i = 0; i < near.solidCount; ++i) {
        const Solid* solid = near.solids[static_cast<std::size_t>(i)];
        if (Meets(*solid, at)) kept.solids[static_cast<std::size_t>(kept.solidCount++)] = solid;
    }
}

StepResult RunnerModel::Step(RunnerState& s, float dt) const {
    // The frame's own reach: forward as far as it goes at its speed, aside to its lane.
    const float toX =
        MoveTowards(s.x, t_.laneX[static_cast<std::size_t>(s.lane)], t_.laneSpeed * dt);
    const float forward = std::max(s.vz, s.boost * s.speed) * dt;
    Near near;
    Gather(std::min(s.x, toX), std::max(s.x, toX), s.z, s.z + forward + kReachSlack, near);
    return Step(s, dt, near);
}

StepResult RunnerModel::Step(RunnerState& s, float dt, const Near& near) const {
    StepResult out;
    const float zBefore = s.z;
    if (s.grounded && !s.jumpJustPressed) {
        // The speed grows first, and the frame already runs at the new one.
        if (s.speed < t_.maxSpeed) s.speed += t_.acceleration * dt;
        s.vy = s.boost * static_cast<float>(s.climbing) * t_.climbFactor * s.speed;
        s.vz = s.boost * s.speed;
    }
    s.jumpJustPressed = false;
    if (!s.flying) s.vy -= (s.fastDrop ? t_.fastDropGravity : t_.gravity) * dt;
    s.vy = std::max(t_.fallLimit, s.vy);

    s.z += s.vz * dt;
    const float feet = s.y;
    const float rise = s.vy * dt;
    s.y += rise;
    // The body moves forward first and slides sideways after, so this frame's contacts are met
    // anywhere between the two x positions.
    const float fromX = s.x;
    const float toX =
        MoveTowards(s.x, t_.laneX[static_cast<std::size_t>(s.lane)], t_.laneSpeed * dt);
    // A car's front too high to step onto holds the body back: a flight, which nothing ends,
    // climbs along it until it is over the roof.
    if (near.solidCount > 0) s.z = Reach(near, fromX, zBefore, s.z, feet, rise);
    const float floor =
        near.solidCount > 0 ? FloorAmong(near, fromX, s.z, zBefore, feet, rise) : 0.0f;
    const float edge = s.grounded && rise <= 0.0f && floor < feet - kContact
                           ? SupportEnd(near, fromX, zBefore, feet)
                           : -std::numeric_limits<float>::infinity();
    if (edge > zBefore - t_.radius) {
        // Off the end of what it stood on: the sub-steps still over it press onto it, so the
        // runner counts as on the ground this frame and has dropped by the others only.
        const int n = SubSteps(rise, s.z - zBefore);
        int over = 0;
        for (int i = 0; i < n; ++i) {
            const float z =
                zBefore + (s.z - zBefore) * static_cast<float>(i) / static_cast<float>(n);
            over += z - t_.radius < edge ? 1 : 0;
        }
        s.y = feet + rise * static_cast<float>(n - over) / static_cast<float>(n);
    } else if (s.y <= floor + kContact && s.vy <= 0.0f) {
        s.y = floor;
        s.grounded = true;
    } else if (s.grounded && s.vy <= 0.0f && floor > feet - kStepUp && s.y < floor + kStepUp) {
        // Walking up a ramp keeps the feet on it.
        s.y = floor;
    } else {
        s.grounded = false;
    }
    const bool landed = s.grounded && rise < 0.0f;
    s.x = toX;
    s.y = std::clamp(s.y, 0.0f, t_.ceiling);

    if (s.hasJumped && s.grounded) {
        s.hasJumped = false;
        if (!s.fastDrop) s.rolling = false;
        s.fastDrop = false;
    }
    if (s.rolling) {
        s.rollLeft -= dt;
        if (s.rollLeft <= 0.0f) s.rolling = false;
    }
    if (s.hoverboard && !s.flying) {
        s.hoverLeft -= dt;
        if (s.hoverLeft <= 0.0f) s.hoverboard = false;
    }
    if (s.flying) {
        s.flightLeft -= dt;
        if (s.flightLeft <= 0.0f) {
            s.flying = false;
            s.boost = 1.0f;
            s.climbing = 0;
        }
    }

    if (near.overflow) {
        // More than the model keeps track of at once: no way to count on.
        out.crashed = true;
        return out;
    }
    // What the whole frame's sweep does not meet, none of its parts does: most frames near
    // something are done with here.
    const Sweep whole{std::min(fromX, s.x),
                      std::max(fromX, s.x),
                      std::min(feet, s.y),
                      std::max(feet, s.y),
                      zBefore,
                      s.z};
    Near hits;
    if (!near.empty()) Keep(near, whole, s, hits);
    if (!hits.empty()) {
        // The move is swept, and its contacts are met all along it: each sub-step covers the feet
        // from where they were to where they go (down to the floor they land on) and the stretch
        // of z it moves along, at the x the frame began at; where the frame ends, the slide to
        // the side is covered too.
        const int n = SubSteps(rise, s.z - zBefore);
        float yWas = feet, zWas = zBefore;
        for (int i = 1; i <= n; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(n);
            const float y = landed ? std::max(s.y, feet + rise * f) : feet + (s.y - feet) * f;
            const float z = i == n ? s.z : zBefore + (s.z - zBefore) * f;
            const Sweep part{fromX, fromX, std::min(yWas, y), std::max(yWas, y), zWas, z};
            if (Touches(hits, part, s)) {
                out.crashed = true;
                return out;
            }
            yWas = y;
            zWas = z;
        }
        const Sweep end{std::min(fromX, s.x), std::max(fromX, s.x), s.y, s.y, s.z, s.z};
        if (Touches(hits, end, s)) {
            out.crashed = true;
            return out;
        }
    }
    const float r = t_.radius;
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::abs(s.x - view_.laneX[i]) > kNearLane) continue;
        const auto& prizes = view_.lanes[i].prizes;
        for (std::size_t k = First(i, kPrizes, zBefore); k < prizes.size(); ++k) {
            const Prize& p = prizes[k];
            if (p.box.z0 > s.z + r) break;
            const float pz = (p.box.z0 + p.box.z1) * 0.5f;
            const Sweep at{s.x, s.x, s.y, s.y, s.z, s.z};
            if (zBefore < pz && s.z >= pz && Overlaps(at, p.box, kPrizeMargin))
                out.prizes += p.value;
        }
    }
    return out;
}

}  // namespace dl::bot
