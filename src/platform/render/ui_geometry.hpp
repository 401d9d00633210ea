#pragma once
// Interface geometry in reference units: coloured, optionally textured triangles gathered into one
// batch per frame, the plain shapes (a game adds its own sprites, see SpriteBuilder), and the fill
// of images (a shape clipped to the filled part of its rectangle). No GL here.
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

// A game's named sprites: fills `out` (cleared first) with the sprite `name` drawn in a box of
// `size`, or says that it has no sprite of that name.
using SpriteBuilder = bool (*)(std::string_view name, glm::vec2 size,
                               std::vector<ShapeTriangle>& out);
// The plain shapes every interface has: "" or "rect", "rounded", "circle", "ring". False (and
// `out` empty) for another name.
bool BuildShape(std::string_view sprite, glm::vec2 size, std::vector<ShapeTriangle>& out);
[[nodiscard]] bool IsPlainShape(std::string_view sprite) noexcept;
// What an Image named `sprite` shows: a plain shape, else the game's sprite of that name (`game`
// may be null), else a plain rectangle.
void BuildSprite(std::string_view sprite, glm::vec2 size, SpriteBuilder game,
                 std::vector<ShapeTriangle>& out);

// Pieces for sprite builders, appended to `out` relative to the sprite's centre.
// Triangles of a convex outline as a fan from its first point.
void Fan(const std::vector<glm::vec2>& outline, glm::vec4 tint, std::vector<ShapeTriangle>& out);
void Disc(glm::vec2 centre, glm::vec2 radius, int segments, glm::vec4 tint,
          std::vector<ShapeTriangle>& out);
void Ring(glm::vec2 radius, float thickness, int segments, glm::vec4 tint,
          std::vector<ShapeTriangle>& out);
void Rect(glm::vec2 centre, glm::vec2 size, glm::vec4 tint, std::vector<ShapeTriangle>& out);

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
