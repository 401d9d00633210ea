#include "bot/runner_model.hpp"

#include <algorithm>
#include <cmath>

namespace dl::bot {

namespace {
// Safety margins around what the runner must not touch, and how far feet may climb a step.
constexpr float kHazardMargin = 0.25f;
constexpr float kPrizeMargin = 0.0f;
constexpr float kSideMargin = 0.1f;
constexpr float kHeightMargin = 0.1f;
constexpr float kStepUp = 0.3f;
constexpr float kContact = 0.01f;
constexpr float kSubStep = 0.25f;  // the longest sub-step of the character's move

// A lane's items reach at most this far from its middle (a car's side volumes), plus the
// runner's half width and the margin: lanes further away need no looking at.
constexpr float kNearLane = 1.5f + 1.0f + 0.5f + kHazardMargin;

// Items of a lane by front end: the first whose front is at or past `z`, found by halving.
template <class T>
typename std::vector<T>::const_iterator FirstFrom(const std::vector<T>& items, float z) {
    return std::partition_point(items.begin(), items.end(),
                                [z](const T& item) { return item.box.z0 < z; });
}

// The longest item (a car) and the longest of the rest, so a search from the front ends does
// not miss one that began further back.
constexpr float kLongest = 20.0f;
constexpr float kShort = 2.0f;

float MoveTowards(float from, float to, float step) {
    if (std::abs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}
}  // namespace

bool RunnerModel::Overlaps(const RunnerState& s, float fromX, const Box& b, float m) const {
    const float r = t_.radius;
    const float x0 = std::min(fromX, s.x) - r, x1 = std::max(fromX, s.x) + r;
    // Heights are followed closely; the margin is for where and when, less for how high.
    const float my = std::min(m, kHeightMargin);
    return x1 > b.x0 - m && x0 < b.x1 + m && s.y + t_.height > b.y0 - my && s.y < b.y1 + my &&
           s.z + r > b.z0 - m && s.z - r < b.z1 + m;
}

float RunnerModel::Floor(float x, float z, float fromZ, float feet, float drop) const {
    const float r = t_.radius;
    float floor = 0.0f;
    // The character's move comes in sub-steps, each down first and then forward, so a ledge is
    // met with the feet already lowered by the sub-steps up to it: a fast drop into the gap
    // between two cars runs into the second one's front.
    const int subSteps =
        std::max(1, static_cast<int>(std::ceil(std::max(std::abs(drop), z - fromZ) / kSubStep)));
    for (std::size_t lane = 0; lane < 3; ++lane) {
        if (std::abs(x - view_.laneX[lane]) > kNearLane) continue;
        const auto& solids = view_.lanes[lane].solids;
        for (auto it = FirstFrom(solids, z - r - kLongest); it != solids.end(); ++it) {
            const Solid& solid = *it;
            if (solid.box.z0 > z + r) break;
            if (solid.box.z1 < z - r || x + r <= solid.box.x0 || x - r >= solid.box.x1) continue;
            // The top under the runner's front edge. A ledge is climbed up to the step height; a
            // ramp is walked up from wherever the runner was on or above its slope.
            const float top = solid.TopAt(std::min(z + r, solid.box.z1));
            const float reach = solid.ramp ? solid.TopAt(std::min(fromZ + r, solid.box.z1)) : top;
            float feetThere = feet;
            if (drop < 0.0f && !solid.ramp && solid.box.z0 > fromZ + r && z > fromZ) {
                const float f = (solid.box.z0 - fromZ - r) / (z - fromZ);
                const int before = std::min(subSteps - 1, static_cast<int>(f * subSteps));
                feetThere += drop * static_cast<float>(before + 1) / static_cast<float>(subSteps);
            }
            if (reach <= feetThere + kStepUp) floor = std::max(floor, top);
        }
    }
    return floor;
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
    const float reach = s.vz * (t_.rollSeconds + 0.2f) + 4.0f;
    for (const LaneView& lane : view_.lanes) {
        for (auto it = FirstFrom(lane.hazards, s.z - kShort); it != lane.hazards.end(); ++it) {
            if (it->box.z0 > s.z + reach) break;
            if (it->kind == HazardKind::LargeBarricade) return true;
            if (it->kind == HazardKind::SmallBarricade && c == Command::Up) return true;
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

bool RunnerModel::Touches(const RunnerState& s, float fromX) const {
    const bool protectedAll = s.flying || s.hoverboard;
    const float r = t_.radius;
    const float sweptLow = std::min(fromX, s.x), sweptHigh = std::max(fromX, s.x);
    for (std::size_t i = 0; i < 3; ++i) {
        const float laneX = view_.laneX[i];
        if (laneX < sweptLow - kNearLane || laneX > sweptHigh + kNearLane) continue;
        const LaneView& lane = view_.lanes[i];
        if (!protectedAll) {
            for (auto it = FirstFrom(lane.hazards, s.z - r - kShort); it != lane.hazards.end();
                 ++it) {
                const Hazard& h = *it;
                if (h.box.z0 - kHazardMargin > s.z + r) break;
                if (!Overlaps(s, fromX, h.box, kHazardMargin)) continue;
                if (h.kind == HazardKind::LargeBarricade && s.rolling) continue;
                return true;
            }
        }
        // A train's sides, below its roof, send a runner changing lane into them back to the
        // lane it came from: into whatever is there, often the train it was dodging. The bot
        // treats them as walls it must not touch.
        for (auto it = FirstFrom(lane.solids, s.z - r - kLongest); it != lane.solids.end(); ++it) {
            const Solid& solid = *it;
            if (solid.box.z0 > s.z + r) break;
            if (solid.box.z1 < s.z - r || s.y >= solid.box.y1 - t_.roofClearance) continue;
            for (const bool left : {true, false}) {
                Box side = solid.box;
                side.x0 = left ? solid.box.x0 - t_.sideWidth : solid.box.x1;
                side.x1 = side.x0 + t_.sideWidth;
                side.y1 -= t_.roofClearance;
                if (Overlaps(s, fromX, side, kSideMargin)) return true;
            }
        }
    }
    return false;
}

StepResult RunnerModel::Step(RunnerState& s, float dt) const {
    StepResult out;
    const float zBefore = s.z;
    if (s.grounded && !s.jumpJustPressed) {
        s.vy = s.boost * static_cast<float>(s.climbing) * t_.climbFactor * s.speed;
        s.vz = s.boost * s.speed;
        if (s.speed < t_.maxSpeed) s.speed += t_.acceleration * dt;
    }
    s.jumpJustPressed = false;
    if (!s.flying) s.vy -= (s.fastDrop ? t_.fastDropGravity : t_.gravity) * dt;
    s.vy = std::max(t_.fallLimit, s.vy);

    s.z += s.vz * dt;
    const float feet = s.y;
    s.y += s.vy * dt;
    const float floor = Floor(s.x, s.z, zBefore, feet, s.y - feet);
    if (s.y <= floor + kContact && s.vy <= 0.0f) {
        s.y = floor;
        s.grounded = true;
    } else if (s.grounded && s.vy <= 0.0f && floor > feet - kStepUp && s.y < floor + kStepUp) {
        // Walking up a ramp keeps the feet on it.
        s.y = floor;
    } else {
        s.grounded = false;
    }
    // The body moves forward first and slides sideways after, so this frame's contacts are met
    // anywhere between the two x positions.
    const float fromX = s.x;
    s.x = MoveTowards(s.x, t_.laneX[static_cast<std::size_t>(s.lane)], t_.laneSpeed * dt);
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
    if (s.flying) {
        s.flightLeft -= dt;
        if (s.flightLeft <= 0.0f) {
            s.flying = false;
            s.boost = 1.0f;
            s.climbing = 0;
        }
    }

    // The forward move is swept, so its contacts are met all along it, not just where it ends:
    // a fast fall past a barricade touches it on the way. It is tried at two points between.
    for (const float f : {1.0f / 3.0f, 2.0f / 3.0f}) {
        RunnerState on = s;
        on.x = fromX;
        on.y = feet + (s.y - feet) * f;
        on.z = zBefore + (s.z - zBefore) * f;
        if (Touches(on, fromX)) {
            out.crashed = true;
            return out;
        }
    }
    if (Touches(s, fromX)) {
        out.crashed = true;
        return out;
    }
    const float r = t_.radius;
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::abs(s.x - view_.laneX[i]) > kNearLane) continue;
        const LaneView& lane = view_.lanes[i];
        for (auto it = FirstFrom(lane.prizes, zBefore - kShort); it != lane.prizes.end(); ++it) {
            const Prize& p = *it;
            if (p.box.z0 > s.z + r) break;
            const float pz = (p.box.z0 + p.box.z1) * 0.5f;
            if (zBefore < pz && s.z >= pz && Overlaps(s, s.x, p.box, kPrizeMargin))
                out.prizes += p.value;
        }
    }
    return out;
}

}  // namespace dl::bot
