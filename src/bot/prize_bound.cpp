#include "bot/prize_bound.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dl::bot {

namespace {
// The distance between two lanes' middles, and a prize's half width at the least.
constexpr float kLaneGap = 5.0f;
constexpr float kPrizeHalfWidth = 0.5f;
// A runner in the air stays at least this close under where it flies.
constexpr float kFlightDrop = 0.5f;
// Feet above this are off the ground.
constexpr float kOffGround = 0.5f;
// Cars this close one after the other make one roof.
constexpr float kJoin = 0.05f;
constexpr float kNowhere = -std::numeric_limits<float>::infinity();
}  // namespace

PrizeBound::PrizeBound() {
    for (std::size_t l = 0; l < 3; ++l) {
        prizes_[l].assign(kMostStretches + 1, 0.0f);
        ground_[l].assign(kMostStretches + 1, 0.0f);
        up_[l].assign(kMostStretches + 1, 0.0f);
        fill_[l].assign(kMostStretches + 1, Fill::Open);
    }
}

void PrizeBound::FillLanes(const TrackView& view) {
    for (std::size_t l = 0; l < 3; ++l) {
        std::fill_n(fill_[l].begin(), stretches_ + 1, Fill::Open);
        if (!held_) continue;
        const auto& solids = view.lanes[l].solids;  // by front end
        // Cars laid end to end make one stretch of roof; only stretches it fills from end to end
        // count, so a runner just before its front or past its end is never taken for one on it.
        for (std::size_t i = 0; i < solids.size();) {
            float begins = solids[i].box.z0, ends = solids[i].box.z1;
            std::size_t j = i + 1;
            while (j < solids.size() && solids[j].box.z0 <= ends + kJoin) {
                ends = std::max(ends, solids[j].box.z1);
                ++j;
            }
            const int first = std::max(0, static_cast<int>(std::ceil((begins - from_) / kStretch)));
            const int last =
                std::min(stretches_, static_cast<int>(std::floor((ends - from_) / kStretch)));
            for (int k = first; k < last; ++k) fill_[l][static_cast<std::size_t>(k)] = Fill::Car;
            for (std::size_t r = i; r < j; ++r) {
                if (!solids[r].ramp) continue;
                const int rampFirst = std::max(
                    first, static_cast<int>(std::floor((solids[r].box.z0 - from_) / kStretch)));
                const int rampLast = std::min(
                    last, static_cast<int>(std::ceil((solids[r].box.z1 - from_) / kStretch)));
                for (int k = rampFirst; k < rampLast; ++k)
                    fill_[l][static_cast<std::size_t>(k)] = Fill::Ramp;
            }
            i = j;
        }
    }
}

void PrizeBound::Build(const TrackView& view, const RunnerTuning& tuning, const RunnerState& from,
                       float toZ) {
    from_ = from.z;
    stretches_ =
        std::clamp(static_cast<int>(std::ceil((toZ - from_) / kStretch)), 0, kMostStretches);
    held_ = !from.flying && !from.hoverboard;
    FillLanes(view);
    // While it flies the runner only climbs: nothing below it counts until the flight is over.
    const float skyUntil = from.flying ? from.z + from.vz * from.flightLeft - 1.0f : from.z;
    const float skyFloor = from.y - kFlightDrop;
    for (std::size_t l = 0; l < 3; ++l) {
        std::fill_n(prizes_[l].begin(), stretches_ + 1, 0.0f);
        for (const Prize& p : view.lanes[l].prizes) {
            const float z = (p.box.z0 + p.box.z1) * 0.5f;
            if (z < from_ || z > toZ || (z < skyUntil && p.box.y1 < skyFloor)) continue;
            const int k = std::min(stretches_ - 1, static_cast<int>((z - from_) / kStretch));
            if (k >= 0) prizes_[l][static_cast<std::size_t>(k)] += p.value;
        }
    }
    // Between two lanes the runner is over neither lane's prizes for at least this many
    // stretches: its sides must cross the gap between the prizes' edges at the slide's speed,
    // while it runs on at no less than its present speed.
    const float slowest = std::max(0.0f, std::min(from.vz, from.speed));
    const float gap = (kLaneGap - 2.0f * (tuning.radius + kPrizeHalfWidth)) /
                      std::max(tuning.laneSpeed, 1e-3f) * slowest;
    const int skip = std::max(0, static_cast<int>(std::floor(gap / kStretch)) - 1);
    for (std::size_t l = 0; l < 3; ++l) {
        ground_[l][static_cast<std::size_t>(stretches_)] = 0.0f;
        up_[l][static_cast<std::size_t>(stretches_)] = 0.0f;
    }
    const auto open = [this](std::size_t l, int k) {
        return fill_[l][static_cast<std::size_t>(k)] == Fill::Open;
    };
    for (int k = stretches_ - 1; k >= 0; --k) {
        const int next = k + 1, over = std::min(stretches_, k + 1 + skip);
        for (std::size_t l = 0; l < 3; ++l) {
            const auto at = static_cast<std::size_t>(k);
            // On the ground: on along open ground, up a ramp in its own lane, or across to open
            // ground beside it.
            float onGround = kNowhere;
            if (open(l, k)) {
                if (open(l, next)) onGround = ground_[l][static_cast<std::size_t>(next)];
                if (fill_[l][static_cast<std::size_t>(next)] == Fill::Ramp)
                    onGround = std::max(onGround, up_[l][static_cast<std::size_t>(next)]);
            }
            // Off the ground: anywhere on, high or low.
            float offGround =
                std::max(up_[l][static_cast<std::size_t>(next)],
                         open(l, next) ? ground_[l][static_cast<std::size_t>(next)] : kNowhere);
            for (const int to : {static_cast<int>(l) - 1, static_cast<int>(l) + 1}) {
                if (to < 0 || to > 2) continue;
                const auto t = static_cast<std::size_t>(to);
                const auto o = static_cast<std::size_t>(over);
                const float groundThere = open(t, over) ? ground_[t][o] : kNowhere;
                if (open(l, k)) onGround = std::max(onGround, groundThere);
                offGround = std::max({offGround, up_[t][o], groundThere});
            }
            // Nowhere to go is the end of the run: what is here is the last of it.
            ground_[l][at] = prizes_[l][at] + std::max(0.0f, onGround);
            up_[l][at] = prizes_[l][at] + std::max(0.0f, offGround);
        }
    }
}

float PrizeBound::Ahead(int a, int b, float z, float y) const noexcept {
    if (stretches_ == 0) return 0.0f;
    const auto at = static_cast<std::size_t>(
        std::clamp(static_cast<int>((z - from_) / kStretch), 0, stretches_));
    // Off the ground, or over a car or a ramp, it may go where it likes; the ground's figure is
    // never the higher one.
    const auto most = [&](int lane) {
        const auto l = static_cast<std::size_t>(lane);
        const bool up = y > kOffGround || !held_ || fill_[l][at] != Fill::Open;
        return (up ? up_ : ground_)[l][at];
    };
    return std::max(most(a), most(b));
}

}  // namespace dl::bot
