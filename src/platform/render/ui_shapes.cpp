/*
 * Builds interface shapes as lists of triangles around the origin, then appends them to a batch,
 * cut down to a fill amount. BuildSprite picks the shape and replaces what its output list held.
 * FillClipper::Add cuts the triangles while they are still in those local coordinates, then shifts
 * them to their centre and multiplies the colour by each tint. Solid triangles and textured quads
 * go into the same vertex list, three vertices to a triangle.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/render/icons.hpp"
#include "platform/render/ui_geometry.hpp"

namespace dl::render {

namespace {

constexpr float kPi = 3.14159265358979f;

float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

}  // namespace

// Each triangle shares the first point, so the outline must be convex. Twenty points give eighteen
// triangles; fewer than three give none, and writing the test as i + 1 keeps an empty outline from
// wrapping below zero.
void Fan(const std::vector<glm::vec2>& outline, glm::vec4 tint, std::vector<ShapeTriangle>& out) {
    for (std::size_t i = 1; i + 1 < outline.size(); ++i)
        out.push_back({outline[0], outline[i], outline[i + 1], tint});
}

void Disc(glm::vec2 centre, glm::vec2 radius, int segments, glm::vec4 tint,
          std::vector<ShapeTriangle>& out) {
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        out.push_back({centre, centre + radius * glm::vec2(std::cos(a0), std::sin(a0)),
                       centre + radius * glm::vec2(std::cos(a1), std::sin(a1)), tint});
    }
}

void Ring(glm::vec2 radius, float thickness, int segments, glm::vec4 tint,
          std::vector<ShapeTriangle>& out) {
    // Without the floor at zero, a thickness above the radius would turn the inner edge inside
    // out. Radius 10 with thickness 15 gives an inner radius of 0, which is a full disc.
    const glm::vec2 inner = glm::max(radius - glm::vec2(thickness), glm::vec2(0.0f));
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const glm::vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
        out.push_back({inner * d0, radius * d0, radius * d1, tint});
        out.push_back({inner * d0, radius * d1, inner * d1, tint});
    }
}

void Rect(glm::vec2 centre, glm::vec2 size, glm::vec4 tint, std::vector<ShapeTriangle>& out) {
    const glm::vec2 h = size * 0.5f;
    out.push_back({centre + glm::vec2(-h.x, -h.y), centre + glm::vec2(h.x, -h.y),
                   centre + glm::vec2(h.x, h.y), tint});
    out.push_back({centre + glm::vec2(-h.x, -h.y), centre + glm::vec2(h.x, h.y),
                   centre + glm::vec2(-h.x, h.y), tint});
}

// All three corners carry the same whiteUv, so a solid triangle reads a single point of the
// texture and can sit among textured quads.
void UiBatch::AddTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 color) {
    vertices.push_back({a, whiteUv, color});
    vertices.push_back({b, whiteUv, color});
    vertices.push_back({c, whiteUv, color});
}

void UiBatch::AddRect(glm::vec2 centre, glm::vec2 size, glm::vec4 color) {
    const glm::vec2 h = size * 0.5f;
    AddTriangle(centre - h, centre + glm::vec2(h.x, -h.y), centre + h, color);
    AddTriangle(centre - h, centre + h, centre + glm::vec2(-h.x, h.y), color);
}

void UiBatch::AddTexturedRect(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                              glm::vec4 color) {
    // The atlas's v runs down while reference y runs up: the quad's top takes uvMin.y.
    const UiVertex bl{{min.x, min.y}, {uvMin.x, uvMax.y}, color},
        br{{max.x, min.y}, {uvMax.x, uvMax.y}, color};
    const UiVertex tr{{max.x, max.y}, {uvMax.x, uvMin.y}, color},
        tl{{min.x, max.y}, {uvMin.x, uvMin.y}, color};
    // There is no index list, so the two corners on the diagonal are written twice.
    vertices.insert(vertices.end(), {bl, br, tr, bl, tr, tl});
}

float UiBatch::Area() const {
    float area = 0;
    for (std::size_t i = 0; i + 2 < vertices.size(); i += 3) {
        // The cross product is twice the signed area, so the absolute value makes winding
        // irrelevant. Overlapping triangles are each counted in full.
        area += std::abs(Cross(vertices[i + 1].position - vertices[i].position,
                               vertices[i + 2].position - vertices[i].position)) /
                2;
    }
    return area;
}

// These names must match the branches of BuildShape; the empty name draws as a rectangle.
constexpr std::string_view kShapes[] = {"", "rect", "rounded", "circle", "ring"};

bool IsPlainShape(std::string_view sprite) noexcept {
    return std::find(std::begin(kShapes), std::end(kShapes), sprite) != std::end(kShapes) ||
           IsIcon(sprite);
}

bool BuildShape(std::string_view sprite, glm::vec2 size, std::vector<ShapeTriangle>& out) {
    out.clear();
    const glm::vec2 h = size * 0.5f;
    const glm::vec4 plain{1.0f};
    if (sprite == "rounded") {
        // At most a quarter of either side, so the straight edges never vanish: a 40 by 20 box
        // gets min(12, 10, 5) = 5, a 100 by 80 box gets 12.
        const float r = std::min({12.0f, h.x * 0.5f, h.y * 0.5f});
        std::vector<glm::vec2> outline;
        const glm::vec2 corners[4] = {
            {h.x - r, h.y - r}, {-h.x + r, h.y - r}, {-h.x + r, -h.y + r}, {h.x - r, -h.y + r}};
        for (int c = 0; c < 4; ++c) {
            for (int k = 0; k <= 4; ++k) {
                // Corner c covers the quarter turn that starts at c times 90 degrees, matching the
                // anticlockwise order of the corners from the top right. That keeps the 20 points
                // in order and convex, as Fan needs.
                const float a = kPi / 2 * (static_cast<float>(c) + static_cast<float>(k) / 4.0f);
                outline.push_back(corners[c] + r * glm::vec2(std::cos(a), std::sin(a)));
            }
        }
        Fan(outline, plain, out);
    } else if (sprite == "circle") {
        Disc({0, 0}, h, 32, plain, out);
    } else if (sprite == "ring") {
        Ring(h, std::min(h.x, h.y) * 0.28f, 40, plain, out);
    } else if (sprite.empty() || sprite == "rect") {
        Rect({0, 0}, size, plain, out);
    } else {
        return BuildIcon(sprite, size, out);
    }
    return true;
}

void BuildSprite(std::string_view sprite, glm::vec2 size, SpriteBuilder game,
                 std::vector<ShapeTriangle>& out) {
    if (BuildShape(sprite, size, out)) return;
    if (game && game(sprite, size, out)) return;
    // A builder that returns false may already have added triangles; they must not show along with
    // the fallback rectangle.
    out.clear();
    Rect({0, 0}, size, glm::vec4(1.0f), out);
}

// Cuts one triangle by each half-plane in turn, with a_ holding the current polygon and b_ the
// next. A convex polygon stays convex when cut, so a fan from its first point covers the result.
// Both buffers are members, so their memory is reused from one triangle to the next.
void FillClipper::Emit(UiBatch& batch, const ShapeTriangle& t, const HalfPlane* planes, int count,
                       glm::vec2 centre, glm::vec4 color) {
    a_.assign({t.a, t.b, t.c});
    for (int i = 0; i < count && !a_.empty(); ++i) {
        // Sutherland-Hodgman against one half-plane.
        b_.clear();
        const HalfPlane& p = planes[i];
        for (std::size_t k = 0; k < a_.size(); ++k) {
            const glm::vec2 s = a_[k], e = a_[(k + 1) % a_.size()];
            const float ds = glm::dot(s, p.normal) - p.offset,
                        de = glm::dot(e, p.normal) - p.offset;
            if (ds >= 0) b_.push_back(s);
            // The ends lie on different sides here, so ds - de cannot be zero. With ds = 3 and de
            // = -1 the new point is 3/4 of the way from s to e.
            if ((ds >= 0) != (de >= 0)) b_.push_back(s + (e - s) * (ds / (ds - de)));
        }
        a_.swap(b_);
    }
    const glm::vec4 c = color * t.tint;
    for (std::size_t i = 1; i + 1 < a_.size(); ++i)
        batch.AddTriangle(centre + a_[0], centre + a_[i], centre + a_[i + 1], c);
}

void FillClipper::Add(UiBatch& batch, const std::vector<ShapeTriangle>& shape, glm::vec2 centre,
                      glm::vec2 size, FillMethod method, float amount, glm::vec4 color) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    // An unfilled shape adds no vertices, but None ignores the amount, so it is drawn whole even
    // at 0.
    if (method != FillMethod::None && amount <= 0.0f) return;
    if (method == FillMethod::None || amount >= 1.0f) {
        for (const ShapeTriangle& t : shape) {
            batch.AddTriangle(centre + t.a, centre + t.b, centre + t.c, color * t.tint);
        }
        return;
    }
    const glm::vec2 h = size * 0.5f;
    if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
        const bool horizontal = method == FillMethod::Horizontal;
        // Keep what lies left of (below) the fill edge.
        const float edge = horizontal ? -h.x + amount * size.x : -h.y + amount * size.y;
        // Emit keeps points where dot(p, normal) >= offset, so both signs are flipped to keep the
        // low side. For width 100 and amount 0.25 the edge is -25 and the offset 25: x = -30 gives
        // 30 - 25 = 5 and stays, x = 0 gives -25 and goes.
        const HalfPlane plane{horizontal ? glm::vec2(-1, 0) : glm::vec2(0, -1), -edge};
        for (const ShapeTriangle& t : shape) Emit(batch, t, &plane, 1, centre, color);
        return;
    }
    // Radial: up to half a turn the pie is one convex wedge; beyond it, the right half plus a
    // wedge of the left half.
    const float theta = amount * 2 * kPi;
    // The pie grows clockwise from the top, and this normal points back into the part already
    // swept. At amount 0.25 it is (0, 1), which together with x >= 0 leaves the top right quarter.
    const glm::vec2 endSide{-std::cos(theta), std::sin(theta)};
    if (amount <= 0.5f) {
        const HalfPlane planes[2] = {{{1, 0}, 0}, {endSide, 0}};
        for (const ShapeTriangle& t : shape) Emit(batch, t, planes, 2, centre, color);
    } else {
        // Two half-planes cannot enclose more than half a turn, hence two passes. They meet at x =
        // 0 without overlapping, so a translucent colour is not blended twice. At 0.75 the second
        // pass adds the lower left quarter.
        const HalfPlane right{{1, 0}, 0};
        const HalfPlane rest[2] = {{{-1, 0}, 0}, {endSide, 0}};
        for (const ShapeTriangle& t : shape) {
            Emit(batch, t, &right, 1, centre, color);
            Emit(batch, t, rest, 2, centre, color);
        }
    }
}

}  // namespace dl::render
