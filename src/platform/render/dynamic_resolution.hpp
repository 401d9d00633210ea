#pragma once
// The render scale of the 3D scene, chosen from how long drawing takes: on a software rasteriser
// (and a cheap phone) filling pixels is what a frame costs, so when the measured draw time stays
// over budget the scene is drawn into fewer pixels and scaled up, and when there is room again it
// climbs back. The interface is always drawn at full size. Decisions go by the median of the
// samples taken since the last change, so that one slow frame does not make the picture pump.
#include <array>

namespace dl::render {

struct ResolutionSettings {
    float minScale = 0.5f;
    float maxScale = 1.0f;
    double budgetSeconds = 0.006;  // the draw time aimed at
    float stepDown = 0.9f;         // scale factor when over budget
    float stepUp = 1.05f;          // and when well under it
    double roomFraction = 0.65;    // "well under": below this share of the budget
    int settleSamples = 5;         // samples between two changes (at most kWindow)
};

class DynamicResolution {
  public:
    explicit DynamicResolution(ResolutionSettings settings = {}) noexcept;

    // One measured draw time (seconds, at the current scale).
    void AddSample(double seconds) noexcept;
    [[nodiscard]] float scale() const noexcept { return scale_; }

    static constexpr int kWindow = 5;

  private:
    ResolutionSettings settings_;
    float scale_;
    std::array<double, kWindow> recent_{};
    int samples_ = 0;  // since the last change
};

}  // namespace dl::render
