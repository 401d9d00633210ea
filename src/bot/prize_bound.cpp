#include "bot/prize_bound.hpp"

#include <algorithm>
#include <cmath>

namespace dl::bot {

namespace {
// Stretches kept: the longest view the bot takes, with room to spare.
constexpr int kMostStretches = 1024;
}  // namespace

PrizeBound::PrizeBound() {
    for (auto& lane : ahead_) lane.assign(kMostStretches + 1, 0.0f);
}

void PrizeBound::Build(const TrackView& view, float fromZ, float toZ) {
    from_ = fromZ;
    stretches_ =
        std::clamp(static_cast<int>(std::ceil((toZ - fromZ) / kStretch)), 0, kMostStretches);
    for (auto& lane : ahead_) std::fill_n(lane.begin(), stretches_ + 1, 0.0f);
    for (std::size_t l = 0; l < 3; ++l) {
        for (const Prize& p : view.lanes[l].prizes) {
            const float z = (p.box.z0 + p.box.z1) * 0.5f;
            if (z < fromZ || z > toZ) continue;
            const int i = std::min(stretches_ - 1, static_cast<int>((z - fromZ) / kStretch));
            if (i >= 0) ahead_[l][static_cast<std::size_t>(i)] += p.value;
        }
    }
    for (int i = stretches_ - 1; i >= 0; --i) {
        const auto at = static_cast<std::size_t>(i);
        const float left = ahead_[0][at + 1], middle = ahead_[1][at + 1], right = ahead_[2][at + 1];
        ahead_[0][at] += std::max(left, middle);
        ahead_[1][at] += std::max({left, middle, right});
        ahead_[2][at] += std::max(middle, right);
    }
}

float PrizeBound::Ahead(int a, int b, float z) const noexcept {
    if (stretches_ == 0) return 0.0f;
    const auto at = static_cast<std::size_t>(
        std::clamp(static_cast<int>((z - from_) / kStretch), 0, stretches_));
    // Within a stretch it may already be over a neighbouring lane.
    const int low = std::max(0, std::min(a, b) - 1), high = std::min(2, std::max(a, b) + 1);
    float best = 0.0f;
    for (int l = low; l <= high; ++l)
        best = std::max(best, ahead_[static_cast<std::size_t>(l)][at]);
    return best;
}

}  // namespace dl::bot
