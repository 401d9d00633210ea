/*
 * Keeps the last few draw times in a ring and moves the scale by their median, once enough have
 * come in since the last change.
 */
#include "platform/render/dynamic_resolution.hpp"

#include <algorithm>
#include <cmath>

namespace dl::render {

DynamicResolution::DynamicResolution(ResolutionSettings settings) noexcept
    : settings_(settings), scale_(settings.maxScale) {}

void DynamicResolution::AddSample(double seconds) noexcept {
    if (!std::isfinite(seconds) || seconds < 0.0) return;
    recent_[static_cast<std::size_t>(samples_ % kWindow)] = seconds;
    // Kept within the ring's size; a larger setting would ask for more samples than it holds.
    const int wanted = std::clamp(settings_.settleSamples, 1, kWindow);
    if (++samples_ < wanted) return;
    const auto n = static_cast<std::size_t>(std::min(samples_, kWindow));
    std::array<double, kWindow> sorted = recent_;
    std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.begin() + n);
    const double typical = sorted[n / 2];
    float next = scale_;
    if (typical > settings_.budgetSeconds) {
        // Fill goes with the square of the scale: aim straight at the budget, a step at least.
        const auto aim = static_cast<float>(std::sqrt(settings_.budgetSeconds / typical));
        next = scale_ * std::min(settings_.stepDown, aim);
    } else if (typical < settings_.budgetSeconds * settings_.roomFraction) {
        next = scale_ * settings_.stepUp;
    }
    next = std::clamp(next, settings_.minScale, settings_.maxScale);
    if (next != scale_) {
        scale_ = next;
        // The old times were measured at another scale, so counting starts again and overwrites
        // the ring from its first slot.
        samples_ = 0;
    }
}

}  // namespace dl::render
