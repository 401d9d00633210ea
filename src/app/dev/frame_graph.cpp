/*
 * Keeps the latest kFrames frame times in a ring, overwriting the oldest. Milliseconds and
 * Percentile both work in scratch_, so a returned span is valid only until the next call of
 * either.
 */
#include "app/dev/frame_graph.hpp"

#include <algorithm>
#include <cmath>

namespace dl::app {

void FrameGraph::Add(double seconds) noexcept {
    ring_[next_] = static_cast<float>(seconds * 1000.0);
    next_ = (next_ + 1) % kFrames;
    count_ = std::min(count_ + 1, kFrames);
}

std::span<const float> FrameGraph::Milliseconds() noexcept {
    const std::size_t first = (next_ + kFrames - count_) % kFrames;
    for (std::size_t i = 0; i < count_; ++i) scratch_[i] = ring_[(first + i) % kFrames];
    return {scratch_.data(), count_};
}

float FrameGraph::Percentile(double fraction) noexcept {
    if (count_ == 0) return 0.0f;
    // Until the ring wraps, the samples fill its first count_ slots; their order does not matter
    // here.
    std::copy(ring_.begin(), ring_.begin() + static_cast<std::ptrdiff_t>(count_), scratch_.begin());
    // Nearest rank: 0.95 of 10 frames is 9.5, rounded up to rank 10, index 9.
    const double rank = std::ceil(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(count_));
    const std::size_t i = std::min(static_cast<std::size_t>(std::max(rank, 1.0)) - 1, count_ - 1);
    std::nth_element(scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(i),
                     scratch_.begin() + static_cast<std::ptrdiff_t>(count_));
    return scratch_[i];
}

}  // namespace dl::app
