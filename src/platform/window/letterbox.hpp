#pragma once
// The 576 x 1024 reference screen shown in a window of any size: scaled as large as fits, keeping
// its aspect, centred, with bars on the sides that do not fit.
#include <glm/vec2.hpp>

namespace dl {

struct Letterbox {
    glm::vec2 origin{0.0f};  // the picture's top-left corner in window units (y down)
    glm::vec2 size{0.0f};    // the picture's size in window units
    float scale = 1.0f;      // window units per reference unit
};

[[nodiscard]] Letterbox FitReference(glm::vec2 windowSize) noexcept;

// The window size to ask for: `wanted`, or smaller with the same aspect where the screen's work
// area (less the window's frame) cannot hold it; never larger than asked. At least 1 x 1.
[[nodiscard]] glm::ivec2 FitWindow(glm::ivec2 wanted, glm::ivec2 workArea,
                                   glm::ivec2 frame = {0, 0}) noexcept;

// A window point (y down, from the top left) in reference units (y up, from the bottom left).
// Points over the bars map outside 0..576 x 0..1024.
[[nodiscard]] glm::vec2 WindowToReference(glm::vec2 windowPoint, glm::vec2 windowSize) noexcept;
[[nodiscard]] bool InsideReference(glm::vec2 referencePoint) noexcept;

}  // namespace dl
