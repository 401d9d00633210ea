/*
 * Turns an icon's name and box size into one-colour triangles, appended to a list the caller owns.
 * BuildIcon looks the name up in a constant table and calls the matching builder, which puts its
 * shape together from quads, strokes, arcs and single triangles around the origin, with y pointing
 * up. PauseIcon and PlayIcon stretch with the box; the other builders scale from half its shorter
 * side and so keep their proportions. Nothing here clears the list, so several icons can share
 * one.
 */
#include "platform/render/icons.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace dl::render {

namespace {

constexpr float kPi = 3.14159265358979f;
const glm::vec4 kInk{1.0f};

glm::vec2 Polar(float radius, float angle) {
    return radius * glm::vec2(std::cos(angle), std::sin(angle));
}

// The corners must go round the outline in order, since the quad is split along the diagonal from
// `a` to `c`; swapping two neighbours would make the triangles cross.
void Quad(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, std::vector<ShapeTriangle>& out) {
    out.push_back({a, b, c, kInk});
    out.push_back({a, c, d, kInk});
}

// A straight stroke from `a` to `b`, `width` across, its ends squared off half a width beyond.
void Stroke(glm::vec2 a, glm::vec2 b, float width, std::vector<ShapeTriangle>& out) {
    // `a` and `b` must differ, as a zero vector has no direction to normalise. From (0,0) to (4,0)
    // with width 2, `along` is (1,0) and `across` (0,1), giving corners (-1,-1), (5,-1), (5,1) and
    // (-1,1).
    const glm::vec2 along = glm::normalize(b - a) * (width / 2);
    const glm::vec2 across{-along.y, along.x};
    a -= along;
    b += along;
    Quad(a - across, b - across, b + across, a + across, out);
}

// Part of a ring about the origin: from angle `from` to `to` (radians, anticlockwise).
void Arc(float radius, float width, float from, float to, std::vector<ShapeTriangle>& out) {
    // One step per sixteenth of pi, but at least four so that short arcs still look curved: a full
    // turn takes 32 steps, a quarter turn 8.
    const int steps = std::max(4, static_cast<int>(std::abs(to - from) / (kPi / 16)));
    const float inner = radius - width / 2, outer = radius + width / 2;
    for (int i = 0; i < steps; ++i) {
        // Both angles are worked out afresh from `i`, so rounding doesn't build up and each piece
        // starts exactly where the last ended, leaving no cracks.
        const float a0 = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
        const float a1 = from + (to - from) * static_cast<float>(i + 1) / static_cast<float>(steps);
        Quad(Polar(inner, a0), Polar(outer, a0), Polar(outer, a1), Polar(inner, a1), out);
    }
}

// The square the icon is drawn in, whatever the box's shape.
float Half(glm::vec2 size) { return std::min(size.x, size.y) / 2; }

}  // namespace

void GearIcon(glm::vec2 size, std::vector<ShapeTriangle>& out) {
    const float h = Half(size);
    // A wheel with a hole, and eight teeth round it.
    Arc(h * 0.5f, h * 0.34f, 0.0f, 2 * kPi, out);
    for (int i = 0; i < 8; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 8.0f;
        const glm::vec2 d = Polar(1.0f, a), n{-d.y, d.x};
        const float w = h * 0.17f;
        // The ring spans 0.33h to 0.67h, so a tooth rooted at 0.6h overlaps it and no gap shows.
        // Each tooth narrows to 0.8 of its root width at the tip.
        Quad(d * h * 0.6f - n * w, d * h * 0.98f - n * w * 0.8f, d * h * 0.98f + n * w * 0.8f,
             d * h * 0.6f + n * w, out);
    }
}

void CloseIcon(glm::vec2 size, std::vector<ShapeTriangle>& out) {
    // The squared ends add to the reach: the corners of the cross come to about 0.85 of the half
    // side, still inside the box.
    const float h = Half(size) * 0.68f, w = Half(size) * 0.24f;
    Stroke({-h, -h}, {h, h}, w, out);
    Stroke({-h, h}, {h, -h}, w, out);
}

void BackIcon(glm::vec2 size, std::vector<ShapeTriangle>& out) {
    const float h = Half(size), w = h * 0.22f;
    // An arrow pointing left: its head a solid triangle, its shaft a stroke.
    out.push_back({{-h * 0.9f, 0}, {-h * 0.2f, h * 0.62f}, {-h * 0.2f, -h * 0.62f}, kInk});
    // The shaft starts inside the head, which ends at -0.2h, so the two join without a seam.
    Stroke({-h * 0.3f, 0}, {h * 0.78f, 0}, w, out);
}

void ChevronIcon(glm::vec2 size, bool right, std::vector<ShapeTriangle>& out) {
    // `s` mirrors the x coordinates only; one set of numbers serves both directions.
    const float h = Half(size), w = h * 0.26f, s = right ? 1.0f : -1.0f;
    const glm::vec2 tip{s * h * 0.35f, 0};
    Stroke({-s * h * 0.3f, h * 0.68f}, tip, w, out);
    Stroke({-s * h * 0.3f, -h * 0.68f}, tip, w, out);
}

void SoundIcon(glm::vec2 size, bool on, std::vector<ShapeTriangle>& out) {
    const float h = Half(size);
    // The speaker: its box and its cone, on the left.
    const float left = -h * 0.9f, box = -h * 0.5f, mouth = -h * 0.05f;
    Quad({left, -h * 0.28f}, {box, -h * 0.28f}, {box, h * 0.28f}, {left, h * 0.28f}, out);
    Quad({box, -h * 0.28f}, {mouth, -h * 0.7f}, {mouth, h * 0.7f}, {box, h * 0.28f}, out);
    if (on) {
        // Two waves going out of it.
        for (const float r : {0.42f, 0.75f}) {
            // Arc draws only about the origin, so each wave is built in its own list and then
            // moved to the speaker's mouth. Shifting `out` itself would also move triangles
            // already there.
            std::vector<ShapeTriangle> wave;
            Arc(h * r, h * 0.14f, -kPi / 4, kPi / 4, wave);
            for (ShapeTriangle& t : wave) {
                t.a.x += mouth;
                t.b.x += mouth;
                t.c.x += mouth;
                out.push_back(t);
            }
        }
    } else {
        // A cross where the waves would be.
        const float c = h * 0.5f, r = h * 0.3f;
        Stroke({c - r, -r}, {c + r, r}, h * 0.16f, out);
        Stroke({c - r, r}, {c + r, -r}, h * 0.16f, out);
    }
}

void HomeIcon(glm::vec2 size, std::vector<ShapeTriangle>& out) {
    const float h = Half(size);
    // The roof, then the walls either side of the door and over it.
    out.push_back({{-h * 0.95f, h * 0.05f}, {h * 0.95f, h * 0.05f}, {0, h * 0.9f}, kInk});
    // `eaves` lies slightly above the roof's base at 0.05h, so walls and roof overlap.
    const float wall = h * 0.62f, door = h * 0.2f, floor = -h * 0.85f, eaves = h * 0.1f;
    Quad({-wall, floor}, {-door, floor}, {-door, eaves}, {-wall, eaves}, out);
    Quad({door, floor}, {wall, floor}, {wall, eaves}, {door, eaves}, out);
    // This piece stops at -0.3h, and the door is simply the space left open below it.
    Quad({-door, -h * 0.3f}, {door, -h * 0.3f}, {door, eaves}, {-door, eaves}, out);
}

void RestartIcon(glm::vec2 size, std::vector<ShapeTriangle>& out) {
    const float h = Half(size), r = h * 0.62f, w = h * 0.22f;
    // Most of a turn, anticlockwise from the top, and the arrow's head at its end, pointing on.
    const float end = kPi / 2 + 1.65f * kPi;
    // The sweep is 297 degrees, leaving a 63 degree gap for the head to point into.
    Arc(r, w, kPi / 2, end, out);
    // A quarter turn beyond the end angle is the direction of anticlockwise travel there, so the
    // head follows the arc.
    const glm::vec2 at = Polar(r, end), ahead = Polar(1.0f, end + kPi / 2);
    const glm::vec2 outward = Polar(1.0f, end);
    out.push_back(
        {at + outward * (w * 1.7f), at - outward * (w * 1.7f), at + ahead * (w * 2.0f), kInk});
}

void PauseIcon(glm::vec2 size, std::vector<ShapeTriangle>& out) {
    // Width and height are kept apart here instead of using Half, so the bars run the box's full
    // height whatever its shape.
    const glm::vec2 h = size * 0.5f;
    Rect({-h.x * 0.4f, 0}, {size.x * 0.28f, size.y}, kInk, out);
    Rect({h.x * 0.4f, 0}, {size.x * 0.28f, size.y}, kInk, out);
}

void PlayIcon(glm::vec2 size, std::vector<ShapeTriangle>& out) {
    const glm::vec2 h = size * 0.5f;
    out.push_back({{-h.x, -h.y}, {h.x, 0}, {-h.x, h.y}, kInk});
}

void ResumeIcon(glm::vec2 size, std::vector<ShapeTriangle>& out) {
    const float h = Half(size);
    out.push_back({{-h * 0.55f, -h * 0.75f}, {h * 0.75f, 0}, {-h * 0.55f, h * 0.75f}, kInk});
}

namespace {

struct Named {
    std::string_view name;
    // A plain function pointer, so the table's lambdas must capture nothing; ChevronIcon and
    // SoundIcon need them to fix their extra argument.
    void (*build)(glm::vec2, std::vector<ShapeTriangle>&);
};
const Named kIcons[] = {
    {"gear", GearIcon},
    {"close", CloseIcon},
    {"back", BackIcon},
    {"chevronLeft", [](glm::vec2 s, std::vector<ShapeTriangle>& o) { ChevronIcon(s, false, o); }},
    {"chevronRight", [](glm::vec2 s, std::vector<ShapeTriangle>& o) { ChevronIcon(s, true, o); }},
    {"soundOn", [](glm::vec2 s, std::vector<ShapeTriangle>& o) { SoundIcon(s, true, o); }},
    {"soundOff", [](glm::vec2 s, std::vector<ShapeTriangle>& o) { SoundIcon(s, false, o); }},
    {"home", HomeIcon},
    {"restart", RestartIcon},
    {"resume", ResumeIcon},
    {"pause", PauseIcon},
    {"play", PlayIcon},
};

}  // namespace

bool IsIcon(std::string_view name) noexcept {
    return std::any_of(std::begin(kIcons), std::end(kIcons),
                       [name](const Named& n) { return n.name == name; });
}

bool BuildIcon(std::string_view name, glm::vec2 size, std::vector<ShapeTriangle>& out) {
    for (const Named& n : kIcons) {
        // Names must match exactly, case included. `out` is untouched until a match is found,
        // which is what keeps a failed call from adding anything.
        if (n.name != name) continue;
        n.build(size, out);
        return true;
    }
    return false;
}

// Holds as long as each table entry draws in `kInk` alone; an entry with colours of its own would
// need telling apart here.
bool IsInkIcon(std::string_view name) noexcept { return IsIcon(name); }

}  // namespace dl::render
