#include "bot/prize_bound.hpp"

#include <algorithm>
#include <cmath>

namespace dl::bot {

namespace {
// The distance between two lanes' middles, and a prize's half width at the least.
constexpr float kLaneGap = 5.0f;
constexpr float kPrizeHalfWidth = 0.5f;
// A runner in the air stays at least this close under where it flies.
constexpr float kFlightDrop = 0.5f;
}  // namespace

PrizeBound::PrizeBound() {
    for (auto& lane : ahead_) lane.assign(kMostStretches + 1, 0.0f);
    for (auto& lane : cover_) lane.assign(kMostStretches + 1, Cover::Open);
}

void PrizeBound::Cover(const TrackView& view) {
    for (std::size_t l = 0; l < 3; ++l) {
        std::fill_n(cover_[l].begin(), stretches_ + 1, Cover::Open);
        if (!held_) continue;
        for (const Solid& s : view.lanes[l].solids) {
            // Only stretches it fills from end to end, so a runner before its front or past its
            // back is never taken for one on its roof.
            const int first =
                std::max(0, static_cast<int>(std::ceil((s.box.z0 - from_) / kStretch)));
            const int last =
                std::min(stretches_, static_cast<int>(std::floor((s.box.z1 - from_) / kStretch)));
            for (int k = first; k < last; ++k) {
                enum Cover& c = cover_[l][static_cast<std::size_t>(k)];
                if (c == Cover::Open || (s.ramp && c == Cover::Car))
                    c = s.ramp ? Cover::Ramp : Cover::Car;
            }
        }
    }
}

bool PrizeBound::CanGo(std::size_t fromLane, int fromStretch, std::size_t toLane,
                       int toStretch) const noexcept {
    const enum Cover to = cover_[toLane][static_cast<std::size_t>(toStretch)];
    if (to == Cover::Open) return true;
    const enum Cover from = cover_[fromLane][static_cast<std::size_t>(fromStretch)];
    // On the roofs already; off the ground only up a ramp in the lane it is in.
    return from != Cover::Open || (toLane == fromLane && to == Cover::Ramp);
}

void PrizeBound::Build(const TrackView& view, const RunnerTuning& tuning, const RunnerState& from,
                       float toZ) {
    from_ = from.z;
    stretches_ =
        std::clamp(static_cast<int>(std::ceil((toZ - from_) / kStretch)), 0, kMostStretches);
    held_ = !from.flying && !from.hoverboard;
    Cover(view);
    // While it flies the runner only climbs: nothing below it counts until the flight is over.
    const float skyUntil = from.flying ? from.z + from.vz * from.flightLeft - 1.0f : from.z;
    const float skyFloor = from.y - kFlightDrop;
    for (std::size_t l = 0; l < 3; ++l) {
        std::fill_n(ahead_[l].begin(), stretches_ + 1, 0.0f);
        for (const Prize& p : view.lanes[l].prizes) {
            const float z = (p.box.z0 + p.box.z1) * 0.5f;
            if (z < from_ || z > toZ || (z < skyUntil && p.box.y1 < skyFloor)) continue;
            const int k = std::min(stretches_ - 1, static_cast<int>((z - from_) / kStretch));
            if (k >= 0) ahead_[l][static_cast<std::size_t>(k)] += p.value;
        }
    }
    // Between two lanes the runner is over neither lane's prizes for at least this many
    // stretches: its sides must cross the gap between the prizes' edges at the slide's speed,
    // while it runs on at no less than its present speed.
    const float slowest = std::max(0.0f, std::min(from.vz, from.speed));
    const float gap = (kLaneGap - 2.0f * (tuning.radius + kPrizeHalfWidth)) /
                      std::max(tuning.laneSpeed, 1e-3f) * slowest;
    const int skip = std::max(0, static_cast<int>(std::floor(gap / kStretch)) - 1);
    for (int k = stretches_ - 1; k >= 0; --k) {
        for (std::size_t l = 0; l < 3; ++l) {
            float next = 0.0f;
            if (k + 1 <= stretches_ && CanGo(l, k, l, k + 1))
                next = ahead_[l][static_cast<std::size_t>(k + 1)];
            const int over = std::min(stretches_, k + 1 + skip);
            for (const int to : {static_cast<int>(l) - 1, static_cast<int>(l) + 1}) {
                if (to < 0 || to > 2) continue;
                const auto t = static_cast<std::size_t>(to);
                if (CanGo(l, k, t, over))
                    next = std::max(next, ahead_[t][static_cast<std::size_t>(over)]);
            }
            ahead_[l][static_cast<std::size_t>(k)] += next;
        }
    }
}

float PrizeBound::Ahead(int a, int b, float z) const noexcept {
    if (stretches_ == 0) return 0.0f;
    const auto at = static_cast<std::size_t>(
        std::clamp(static_cast<int>((z - from_) / kStretch), 0, stretches_));
    return std::max(ahead_[static_cast<std::size_t>(a)][at],
                    ahead_[static_cast<std::size_t>(b)][at]);
}

}  // namespace dl::bot
