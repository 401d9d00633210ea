/*
 * Sweeps the lanes ahead in fixed steps, holding every lane and level the runner could be in as
 * one bit of a mask. Each step first spreads the mask sideways through lane changes, then carries
 * each state forward to build the next mask. The helpers answer the box queries both phases need.
 * The sweep ends when the mask is empty or the distance to look is used up.
 */
#include "bot/escape.hpp"

#include <algorithm>
#include <cstdint>

namespace dl::bot {

namespace {

constexpr float kStep = 3.0f;
// A lane change takes a few units of run at any speed the game reaches.
constexpr float kLaneChange = 9.0f;
// Where a roof ends the runner drops, fast if need be, before it can act again.
constexpr float kDrop = 8.0f;
constexpr float kRoofLevel = 7.0f;

enum Level : int { kGround = 0, kRoof = 1 };
// Two bits per lane: the roof of lane 1 is 1 << 3, or 8.
constexpr unsigned Bit(int lane, int level) { return 1u << (lane * 2 + level); }

const LaneView& Lane(const TrackView& v, int lane) {
    return v.lanes[static_cast<std::size_t>(lane)];
}

bool TrainIn(const TrackView& v, int lane, float z0, float z1) {
    for (const Hazard& h : Lane(v, lane).hazards) {
        // Stopping here relies on hazards being ordered by front end.
        if (h.box.z0 > z1) break;
        if (h.kind == HazardKind::Train && h.box.z1 >= z0) return true;
    }
    return false;
}

// Something solid beside or under the lane between z0 and z1.
bool SolidIn(const TrackView& v, int lane, float z0, float z1) {
    for (const Solid& s : Lane(v, lane).solids) {
        if (s.box.z0 > z1) break;
        if (s.box.z1 >= z0) return true;
    }
    return false;
}

// A roof high enough to run on under the whole of [z0, z1].
bool RoofOver(const TrackView& v, int lane, float z0, float z1) {
    float covered = z0;
    for (const Solid& s : Lane(v, lane).solids) {
        // Gaps of up to half a unit between cars don't break the roof.
        if (s.box.z0 > covered + 0.5f) break;
        if (s.box.z1 < covered || s.TopAt(covered) < kRoofLevel) continue;
        covered = std::max(covered, s.box.z1);
        if (covered >= z1) return true;
    }
    return covered >= z1;
}

bool RampStarts(const TrackView& v, int lane, float z0, float z1) {
    for (const Solid& s : Lane(v, lane).solids) {
        if (s.box.z0 > z1) break;
        // Also takes a ramp begun up to one step back: for 30 to 33, fronts from 27 to 33 count.
        if (s.ramp && s.box.z0 >= z0 - kStep) return true;
    }
    return false;
}

bool Room(const TrackView& v, int lane, int level, float z) {
    if (level == kGround)
        return !SolidIn(v, lane, z, z + kLaneChange) && !TrainIn(v, lane, z, z + kLaneChange);
    return RoofOver(v, lane, z, z + kLaneChange);
}

}  // namespace

float WayAhead(const TrackView& view, int lane, bool onRoof, float z, float reach) {
    unsigned states = Bit(lane, onRoof ? kRoof : kGround);
    // Lane-change checks look ahead, so the sweep stops short of the view's end; what lies past it
    // counts as open.
    const float end = std::min(z + reach, view.to - kLaneChange);
    for (float at = z; at < end; at += kStep) {
        // Repeats until nothing is added, since one pass misses chains such as lane 2 to 1 to 0.
        for (bool grew = true; grew;) {
            grew = false;
            for (int l = 0; l < 3; ++l) {
                for (int level : {kGround, kRoof}) {
                    if (!(states & Bit(l, level)) || !Room(view, l, level, at)) continue;
                    for (int to : {l - 1, l + 1}) {
                        if (to < 0 || to > 2 || (states & Bit(to, level)) ||
                            !Room(view, to, level, at))
                            continue;
                        states |= Bit(to, level);
                        grew = true;
                    }
                }
            }
        }
        unsigned next = 0;
        const float to = at + kStep;
        for (int l = 0; l < 3; ++l) {
            if (states & Bit(l, kGround)) {
                // Asked before the train check, so a train behind the ramp doesn't end the lane.
                if (RampStarts(view, l, at, to))
                    next |= Bit(l, kRoof);
                else if (!TrainIn(view, l, at, to))
                    next |= Bit(l, kGround);
            }
            if (states & Bit(l, kRoof)) {
                if (RoofOver(view, l, at, to) || SolidIn(view, l, to, to)) {
                    next |= Bit(l, kRoof);
                } else if (!TrainIn(view, l, to, to + kDrop)) {
                    next |= Bit(l, kGround);
                }
            }
        }
        states = next;
        // Counts whole steps only: failing between 12 and 15 units gives 12.
        if (states == 0) return at - z;
    }
    return reach;
}

}  // namespace dl::bot
