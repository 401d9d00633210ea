#pragma once
// The last few seconds of frame times for the developer dialog's graph, with their median and
// 95th percentile. Fixed storage: adding a frame allocates nothing.
#include <array>
#include <cstddef>
#include <span>

namespace dl::app {

class FrameGraph {
  public:
    static constexpr std::size_t kFrames = 240;

    void Add(double seconds) noexcept;
    [[nodiscard]] std::size_t count() const noexcept { return count_; }
    // Milliseconds, oldest first.
    [[nodiscard]] std::span<const float> Milliseconds() noexcept;
    // The value below which `fraction` of the frames kept fall (nearest rank), in milliseconds;
    // 0 with no frames.
    [[nodiscard]] float Percentile(double fraction) noexcept;

  private:
    std::array<float, kFrames> ring_{};
    std::array<float, kFrames> scratch_{};
    std::size_t next_ = 0, count_ = 0;
};

}  // namespace dl::app
