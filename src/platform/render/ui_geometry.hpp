#pragma once
// Interface geometry in reference units: coloured, optionally textured triangles gathered into one
// batch per frame, the procedural sprite shapes, and the fill of images (a shape clipped to the
// filled part of its rectangle). No GL here.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string_view>
#include <vector>

#include "platform/ui.hpp"

namespace dl::render {

struct UiVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

class UiBatch {
  public:
    // The atlas texel that is fully covered: untextured shapes sample it.
    glm::vec2 whiteUv{0.0f};
    std::vector<UiVertex> vertices;  // three per triangle

    void Clear() noexcept { vertices.clear(); }
    void AddTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 color);
    void AddRect(glm::vec2 centre, glm::vec2 size, glm::vec4 color);
    void AddTexturedRect(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                         glm::vec4 color);
    // Total area covered, for tests (overlaps count twice).
    [[nodiscard]] float Area() const;
};

// A shape as triangles relative to its centre, each with a colour factor applied to the widget's.
struct ShapeTriangle {
    glm::vec2 a, b, c;
    glm::vec4 tint{1.0f};
};

// The sprite names Image understands: "" or "rect", "rounded", "circle", "ring", "coin", "gem",
// "pause", "play", "star", the HUD icons "score", "best", "bar", "magnet", "jetpack", "multiplier",
// "inverso", "jump", "hoverboard", and "character0" ... "character7" (a figure of that character).
// An unknown name draws a plain rectangle.
void BuildSprite(std::string_view sprite, glm::vec2 size, std::vector<ShapeTriangle>& out);
[[nodiscard]] bool IsKnownSprite(std::string_view sprite) noexcept;

// Appends `shape` at `centre`, keeping only the filled part: Horizontal fills from the left,
// Vertical from the bottom, Radial360 clockwise from twelve o'clock. FillMethod::None draws all.
class FillClipper {
  public:
    void Add(UiBatch& batch, const std::vector<ShapeTriangle>& shape, glm::vec2 centre,
             glm::vec2 size, FillMethod method, float amount, glm::vec4 color);

  private:
    struct HalfPlane {
        glm::vec2 normal;
        float offset;  // keeps points with dot(p, normal) >= offset
    };
    void Emit(UiBatch& batch, const ShapeTriangle& t, const HalfPlane* planes, int count,
              glm::vec2 centre, glm::vec4 color);

    std::vector<glm::vec2> a_, b_;  // scratch polygons, reused every call
};

}  // namespace dl::render
