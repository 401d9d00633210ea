/*
 * Turns sprite names into coloured triangles and clips them to the filled part of an image.
 * BuildSprite picks a branch by name and writes a triangle list around the origin, with y up,
 * using the Fan, Disc, Ring and Rect pieces; FillClipper then moves that list to its place, cuts
 * it against half-planes if the fill is partial, and appends the result to a UiBatch. Triangles
 * are kept in the order they are added, so details have to follow the body they lie on. Tints are
 * factors: white leaves the widget's colour as it is, and the fixed colours are multiplied by it.
 */
#include "platform/render/ui_geometry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/render/icons.hpp"
#include "platform/render/meshes.hpp"

namespace dl::render {

namespace {

constexpr float kPi = 3.14159265358979f;

// Twice the signed area of the triangle spanned by a and b, positive when b lies counter-clockwise
// of a; Area() drops the sign.
float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Triangles of a convex outline as a fan from its first point.
void Fan(const std::vector<glm::vec2>& outline, glm::vec4 tint, std::vector<ShapeTriangle>& out) {
    // n points give n - 2 triangles. Writing the test as i + 1 < size() keeps an empty outline
    // from wrapping the unsigned size, so fewer than three points add nothing.
    for (std::size_t i = 1; i + 1 < outline.size(); ++i)
        out.push_back({outline[0], outline[i], outline[i + 1], tint});
}

// The radius is per axis, so an uneven one gives an ellipse. A slice's end angle comes from the
// same formula as the next slice's start, which leaves no cracks between them.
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
    // A band thicker than the radius stops at the centre and becomes a full disc instead of
    // turning inside out. The thickness comes off both axes equally: radius (50, 25) with
    // thickness 7 leaves (43, 18).
    const glm::vec2 inner = glm::max(radius - glm::vec2(thickness), glm::vec2(0.0f));
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const glm::vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
        out.push_back({inner * d0, radius * d0, radius * d1, tint});
        out.push_back({inner * d0, radius * d1, inner * d1, tint});
    }
}

// Both triangles run counter-clockwise and share the diagonal from bottom left to top right.
void Rect(glm::vec2 centre, glm::vec2 size, glm::vec4 tint, std::vector<ShapeTriangle>& out) {
    const glm::vec2 h = size * 0.5f;
    out.push_back({centre + glm::vec2(-h.x, -h.y), centre + glm::vec2(h.x, -h.y),
                   centre + glm::vec2(h.x, h.y), tint});
    out.push_back({centre + glm::vec2(-h.x, -h.y), centre + glm::vec2(h.x, h.y),
                   centre + glm::vec2(-h.x, h.y), tint});
}

// A flat figure of a character in its own colours: legs, body, arms, head and headwear.
struct Figure {
    // A fraction of the body's height, since the models stand one unit tall.
    float torsoWidth = 0.3f;
    glm::vec4 legs{1.0f}, torso{1.0f}, arms{1.0f}, skin{1.0f}, hat{1.0f};
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Colours are read from single vertices, which ties this to the order in which
// BuildCharacter adds geometry: the head's first vertex has to be skin and its last one headwear.
// Each part read here needs at least one vertex.
const Figure& FigureOf(int variant) {
    // Taken once from the 3D models, so the icon always matches the character.
    static const auto figures = [] {
        std::array<Figure, kCharacterCount> f;
        for (int i = 0; i < kCharacterCount; ++i) {
            const CharacterModel m = BuildCharacter(i);
            auto first = [&](BodyPart p) {
                return m.parts[static_cast<std::size_t>(p)].mesh.vertices.front().color;
            };
            Figure& g = f[static_cast<std::size_t>(i)];
            g.torsoWidth =
                m.parts[static_cast<std::size_t>(BodyPart::Torso)].mesh.bounds().size().x;
            g.legs = first(BodyPart::LegLeft);
            g.torso = first(BodyPart::Torso);
            g.arms = first(BodyPart::ArmLeft);
            g.skin = first(BodyPart::Head);
            g.hat = m.parts[static_cast<std::size_t>(BodyPart::Head)].mesh.vertices.back().color;
        }
        return f;
    }();
    // The second remainder brings negative variants into range: with 8 characters, -1 % 8 is -1,
    // and (-1 + 8) % 8 is 7.
    return figures[static_cast<std::size_t>(((variant % kCharacterCount) + kCharacterCount) %
                                            kCharacterCount)];
}

// Stacks the figure from the feet up in model units. The hat covers heights 0.96 to 1.02 and the
// head 0.77 to 0.99, so the hat has to come after the head. A 100 by 100 box gives unit = min(95,
// 160) = 95, which puts the hat's top at 0.52 * 95 = 49.4, just inside the upper edge at 50.
void CharacterFigure(int variant, glm::vec2 size, std::vector<ShapeTriangle>& out) {
    const Figure& f = FigureOf(variant);
    // The model stands one unit tall: its 0..1 height goes onto the box, centred.
    const float unit = std::min(size.y * 0.95f, size.x * 1.6f);
    auto at = [&](float x, float y) { return glm::vec2(x * unit, (y - 0.5f) * unit); };
    const float tw = f.torsoWidth;
    // Each leg is 0.02 narrower than half the torso, which leaves a gap of the same width between
    // them: a 0.3 torso gives legs from 0.01 to 0.14 on either side.
    Rect(at(-tw / 4, 0.23f), glm::vec2(tw / 2 - 0.02f, 0.45f) * unit, f.legs, out);
    Rect(at(tw / 4, 0.23f), glm::vec2(tw / 2 - 0.02f, 0.45f) * unit, f.legs, out);
    Rect(at(0, 0.605f), glm::vec2(tw, 0.31f) * unit, f.torso, out);
    Rect(at(-tw / 2 - 0.05f, 0.6f), glm::vec2(0.08f, 0.3f) * unit, f.arms, out);
    Rect(at(tw / 2 + 0.05f, 0.6f), glm::vec2(0.08f, 0.3f) * unit, f.arms, out);
    Disc(at(0, 0.88f), glm::vec2(0.11f) * unit, 16, f.skin, out);
    Rect(at(0, 0.99f), glm::vec2(0.22f, 0.06f) * unit, f.hat, out);
}

}  // namespace

// whiteUv is copied into the vertices here, so it has to be set before any shape is added; a later
// change does not reach vertices already in the batch.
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
    vertices.insert(vertices.end(), {bl, br, tr, bl, tr, tl});
}

// Taking the absolute value per triangle keeps clockwise and counter-clockwise ones from
// cancelling each other. The loop test skips an incomplete triple at the end.
float UiBatch::Area() const {
    float area = 0;
    for (std::size_t i = 0; i + 2 < vertices.size(); i += 3) {
        area += std::abs(Cross(vertices[i + 1].position - vertices[i].position,
                               vertices[i + 2].position - vertices[i].position)) /
                2;
    }
    return area;
}

// The names IsKnownSprite accepts besides icons and numbered characters. A new branch in
// BuildSprite needs its name here too, or it draws but is reported as unknown.
constexpr std::string_view kSprites[] = {
    "",        "rect", "rounded",    "circle",    "ring", "coin",   "gem",     "pause",
    "play",    "star", "score",      "best",      "bar",  "magnet", "jetpack", "multiplier",
    "inverso", "jump", "hoverboard", "character", "gift", "check"};

bool IsKnownSprite(std::string_view s) noexcept {
    if (IsIcon(s)) return true;
    for (std::string_view k : kSprites) {
        if (s == k) return true;
    }
    // "character0" ... "character7": one figure per character.
    return s.size() == 10 && s.substr(0, 9) == "character" && s[9] >= '0' && s[9] <= '7';
}

void BuildSprite(std::string_view sprite, glm::vec2 size, std::vector<ShapeTriangle>& out) {
    out.clear();
    const glm::vec2 h = size * 0.5f;
    const glm::vec4 plain{1.0f};
    if (sprite == "rounded") {
        // The radius is 12 at most and shrinks to a quarter of the shorter side on small boxes:
        // 100 by 20 gives min(12, 25, 5) = 5.
        const float r = std::min({12.0f, h.x * 0.5f, h.y * 0.5f});
        std::vector<glm::vec2> outline;
        // Centres of the corner arcs, counter-clockwise from the top right. The order has to match
        // the angles below, where corner c sweeps the quarter turn starting at c * 90 degrees;
        // otherwise the outline would cross itself.
        const glm::vec2 corners[4] = {
            {h.x - r, h.y - r}, {-h.x + r, h.y - r}, {-h.x + r, -h.y + r}, {h.x - r, -h.y + r}};
        for (int c = 0; c < 4; ++c) {
            for (int k = 0; k <= 4; ++k) {
                // Five points per corner, both ends included: c = 1, k = 2 gives 1.5 quarter
                // turns, or 135 degrees, the middle of the top left arc. The straight sides arise
                // between one arc's end and the next one's start.
                const float a = kPi / 2 * (static_cast<float>(c) + static_cast<float>(k) / 4.0f);
                outline.push_back(corners[c] + r * glm::vec2(std::cos(a), std::sin(a)));
            }
        }
        Fan(outline, plain, out);
    } else if (sprite == "circle") {
        Disc({0, 0}, h, 32, plain, out);
    } else if (sprite == "ring") {
        Ring(h, std::min(h.x, h.y) * 0.28f, 40, plain, out);
    } else if (sprite == "coin") {
        Disc({0, 0}, h, 28, {1.0f, 0.82f, 0.25f, 1.0f}, out);
        Ring(h * 0.72f, std::min(h.x, h.y) * 0.12f, 28, {0.85f, 0.6f, 0.05f, 1.0f}, out);
        Rect({0, 0}, {size.x * 0.12f, size.y * 0.42f}, {1.0f, 0.95f, 0.7f, 1.0f}, out);
    } else if (sprite == "gem") {
        Fan({{0, h.y * 0.55f},
             {-h.x * 0.7f, h.y * 0.55f},
             {-h.x, h.y * 0.15f},
             {0, -h.y},
             {h.x, h.y * 0.15f},
             {h.x * 0.7f, h.y * 0.55f}},
            {0.3f, 0.88f, 1.0f, 1.0f}, out);
        // The darker lower facets lie over the body drawn just before, from its widest line down
        // to the point.
        Fan({{0, h.y * 0.15f}, {-h.x, h.y * 0.15f}, {0, -h.y}, {h.x, h.y * 0.15f}},
            {0.12f, 0.62f, 0.84f, 1.0f}, out);
    } else if (sprite == "pause") {
        Rect({-h.x * 0.4f, 0}, {size.x * 0.28f, size.y}, plain, out);
        Rect({h.x * 0.4f, 0}, {size.x * 0.28f, size.y}, plain, out);
    } else if (sprite == "play") {
        out.push_back({{-h.x, -h.y}, {h.x, 0}, {-h.x, h.y}, plain});
    } else if (sprite == "star") {
        glm::vec2 rim[10];
        for (int i = 0; i < 10; ++i) {
            // Starts at twelve o'clock and steps by 36 degrees, so even points are the tips and
            // odd ones the notches at 0.45 of the radius.
            const float a = kPi / 2 + 2 * kPi * static_cast<float>(i) / 10.0f;
            rim[i] = (i % 2 ? 0.45f : 1.0f) * h * glm::vec2(std::cos(a), std::sin(a));
        }
        // A star is not convex, so it is fanned from its centre, not from a rim point; the
        // remainder closes the last triangle back to the first tip.
        for (int i = 0; i < 10; ++i) out.push_back({{0, 0}, rim[i], rim[(i + 1) % 10], plain});
    } else if (sprite == "score") {
        Disc({0, 0}, h, 24, {0.2f, 0.7f, 0.95f, 1.0f}, out);
        // The arrow is not convex either, but all its corners are visible from the tip, so a fan
        // starting there fills it exactly. Starting the list at another corner would cover the
        // notches beside the shaft.
        Fan({{0, h.y * 0.65f},
             {-h.x * 0.5f, 0},
             {-h.x * 0.18f, 0},
             {-h.x * 0.18f, -h.y * 0.6f},
             {h.x * 0.18f, -h.y * 0.6f},
             {h.x * 0.18f, 0},
             {h.x * 0.5f, 0}},
            plain, out);
    } else if (sprite == "best") {
        const glm::vec4 gold{1.0f, 0.78f, 0.15f, 1.0f};
        Fan({{-h.x * 0.7f, h.y * 0.8f},
             {-h.x * 0.45f, -h.y * 0.1f},
             {h.x * 0.45f, -h.y * 0.1f},
             {h.x * 0.7f, h.y * 0.8f}},
            gold, out);
        // The stem runs from 0.05 h, inside the cup, to -0.75 h, inside the foot, so no gap shows
        // at either joint.
        Rect({0, -h.y * 0.35f}, {size.x * 0.16f, size.y * 0.4f}, gold, out);
        Rect({0, -h.y * 0.82f}, {size.x * 0.7f, size.y * 0.18f}, {0.85f, 0.6f, 0.1f, 1.0f}, out);
    } else if (sprite == "bar") {
        BuildSprite("rounded", size, out);
        for (ShapeTriangle& t : out) t.tint = {0.35f, 0.95f, 0.45f, 1.0f};
    } else if (sprite == "magnet") {
        const glm::vec4 red{0.9f, 0.22f, 0.22f, 1.0f}, tip{0.85f, 0.87f, 0.9f, 1.0f};
        // The arms cover 0.25 h to 0.85 h sideways, the same as the inner and outer radius of the
        // arc below, so the sides line up. They reach down to -0.35 h, past the arc's centre at
        // -0.1 h, which closes the joint.
        Rect({-h.x * 0.55f, h.y * 0.15f}, {size.x * 0.3f, size.y * 0.5f}, red, out);
        Rect({h.x * 0.55f, h.y * 0.15f}, {size.x * 0.3f, size.y * 0.5f}, red, out);
        Rect({-h.x * 0.55f, h.y * 0.72f}, {size.x * 0.3f, size.y * 0.22f}, tip, out);
        Rect({h.x * 0.55f, h.y * 0.72f}, {size.x * 0.3f, size.y * 0.22f}, tip, out);
        for (int i = 0; i < 8; ++i) {
            // Angles from half a turn to a full turn trace the lower half of the ellipse, which
            // joins the two arms underneath.
            const float a0 = kPi + kPi * static_cast<float>(i) / 8.0f,
                        a1 = kPi + kPi * static_cast<float>(i + 1) / 8.0f;
            const glm::vec2 d0{std::cos(a0), std::sin(a0)}, d1{std::cos(a1), std::sin(a1)};
            const glm::vec2 outer = h * glm::vec2(0.85f, 0.7f), inner = h * glm::vec2(0.25f, 0.2f);
            const glm::vec2 c{0, -h.y * 0.1f};
            out.push_back({c + inner * d0, c + outer * d0, c + outer * d1, red});
            out.push_back({c + inner * d0, c + outer * d1, c + inner * d1, red});
        }
    } else if (sprite == "jetpack") {
        const glm::vec4 tank{0.82f, 0.84f, 0.88f, 1.0f}, flame{1.0f, 0.6f, 0.1f, 1.0f};
        for (float x : {-0.42f, 0.42f}) {
            Rect({h.x * x, h.y * 0.2f}, {size.x * 0.36f, size.y * 0.7f}, tank, out);
            // The flame's base at -0.45 h sits slightly above the tank's bottom at -0.5 h, so the
            // two overlap.
            out.push_back({{h.x * (x - 0.15f), -h.y * 0.45f},
                           {h.x * (x + 0.15f), -h.y * 0.45f},
                           {h.x * x, -h.y},
                           flame});
        }
    } else if (sprite == "multiplier") {
        BuildSprite("star", size, out);
        for (ShapeTriangle& t : out) t.tint = {0.6f, 0.35f, 0.9f, 1.0f};
        // The small star needs a list of its own, because building it into `out` would clear the
        // large one.
        std::vector<ShapeTriangle> inner;
        BuildSprite("star", size * 0.5f, inner);
        for (ShapeTriangle& t : inner) out.push_back({t.a, t.b, t.c, {1.0f, 0.82f, 0.25f, 1.0f}});
    } else if (sprite == "inverso") {
        const glm::vec4 orange{1.0f, 0.55f, 0.1f, 1.0f}, blue{0.1f, 0.6f, 1.0f, 1.0f};
        Rect({h.x * 0.15f, h.y * 0.4f}, {size.x * 0.6f, size.y * 0.2f}, orange, out);
        out.push_back(
            {{-h.x, h.y * 0.4f}, {-h.x * 0.4f, h.y * 0.05f}, {-h.x * 0.4f, h.y * 0.75f}, orange});
        // The blue arrow is the orange one turned by half a turn: both coordinates change sign.
        Rect({-h.x * 0.15f, -h.y * 0.4f}, {size.x * 0.6f, size.y * 0.2f}, blue, out);
        out.push_back(
            {{h.x, -h.y * 0.4f}, {h.x * 0.4f, -h.y * 0.75f}, {h.x * 0.4f, -h.y * 0.05f}, blue});
    } else if (sprite == "jump") {
        const glm::vec4 green{0.2f, 0.8f, 0.35f, 1.0f}, spring{0.75f, 0.78f, 0.82f, 1.0f};
        out.push_back({{0, h.y}, {-h.x * 0.7f, h.y * 0.2f}, {h.x * 0.7f, h.y * 0.2f}, green});
        Rect({0, h.y * 0.0f}, {size.x * 0.35f, size.y * 0.4f}, green, out);
        for (int i = 0; i < 3; ++i)
            Rect({0, -h.y * (0.35f + 0.22f * static_cast<float>(i))},
                 {size.x * 0.7f, size.y * 0.07f}, spring, out);
    } else if (sprite == "hoverboard") {
        const glm::vec4 deck{1.0f, 0.31f, 0.6f, 1.0f}, stripe{0.2f, 0.88f, 1.0f, 1.0f};
        Disc({-h.x * 0.6f, 0}, {h.x * 0.4f, h.y * 0.3f}, 12, deck, out);
        Disc({h.x * 0.6f, 0}, {h.x * 0.4f, h.y * 0.3f}, 12, deck, out);
        Rect({0, 0}, {size.x * 0.72f, size.y * 0.6f}, deck, out);
        Rect({0, 0}, {size.x * 0.9f, size.y * 0.12f}, stripe, out);
    } else if (sprite == "gift") {
        // A box in the widget's colour, its ribbon and bow a darker shade of it.
        const glm::vec4 ribbon{0.55f, 0.55f, 0.55f, 1.0f};
        Rect({0, -h.y * 0.22f}, {size.x * 0.84f, size.y * 0.56f}, plain, out);
        Rect({0, h.y * 0.2f}, {size.x * 0.96f, size.y * 0.2f}, plain, out);
        Rect({0, -h.y * 0.12f}, {size.x * 0.16f, size.y * 0.76f}, ribbon, out);
        Rect({0, h.y * 0.2f}, {size.x * 0.96f, size.y * 0.06f}, ribbon, out);
        out.push_back(
            {{0, h.y * 0.32f}, {-h.x * 0.55f, h.y * 0.95f}, {-h.x * 0.55f, h.y * 0.4f}, ribbon});
        out.push_back(
            {{0, h.y * 0.32f}, {h.x * 0.55f, h.y * 0.4f}, {h.x * 0.55f, h.y * 0.95f}, ribbon});
    } else if (sprite == "check") {
        const glm::vec4 green{0.2f, 0.75f, 0.35f, 1.0f};
        Disc({0, 0}, h, 24, green, out);
        // The tick: a short stroke down to the right, then a long one up.
        const glm::vec2 a{-h.x * 0.5f, 0}, b{-h.x * 0.12f, -h.y * 0.4f},
            c{h.x * 0.52f, h.y * 0.42f};
        // Each stroke is its line moved straight up by t. Both share the edge from b to b + t, so
        // the tick has no gap at its bend.
        const glm::vec2 t{0, h.y * 0.14f};
        out.push_back({a, b, b + t, plain});
        out.push_back({a, b + t, a + t, plain});
        out.push_back({b, c, c + t, plain});
        out.push_back({b, c + t, b + t, plain});
    } else if (sprite.substr(0, 9) == "character") {
        // Only a ten-character name carries a number: "character3" gives 3, while "character" and
        // "character12" give 0. FigureOf wraps whatever comes out.
        const int variant = sprite.size() == 10 ? sprite[9] - '0' : 0;
        CharacterFigure(variant, size, out);
    } else if (!BuildIcon(sprite, size, out)) {
        // Names without a branch or an icon end here and still show something: the whole box.
        Rect({0, 0}, size, plain, out);
    }
}

// Cuts one triangle down to the part inside all the given half-planes. The work happens relative
// to the shape's centre, which is added only at the end. a_ holds the current polygon and b_
// receives the next; a polygon that becomes empty ends the loop and adds nothing.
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
            // The edge crosses the border, so ds and de lie on different sides and the divisor
            // cannot be zero. With ds = 3 and de = -1 the cut lies 3/4 of the way from s to e.
            if ((ds >= 0) != (de >= 0)) b_.push_back(s + (e - s) * (ds / (ds - de)));
        }
        a_.swap(b_);
    }
    const glm::vec4 c = color * t.tint;
    // Cutting a convex polygon by half-planes leaves it convex, so a fan from its first point is
    // enough.
    for (std::size_t i = 1; i + 1 < a_.size(); ++i)
        batch.AddTriangle(centre + a_[0], centre + a_[i], centre + a_[i + 1], c);
}

void FillClipper::Add(UiBatch& batch, const std::vector<ShapeTriangle>& shape, glm::vec2 centre,
                      glm::vec2 size, FillMethod method, float amount, glm::vec4 color) {
    // None ignores the amount, so the early return for an empty fill has to exclude it; a full
    // fill skips the clipping altogether.
    amount = std::clamp(amount, 0.0f, 1.0f);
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
        // The normal points towards the kept side, hence the minus signs. With a width of 200 and
        // amount 0.25 the edge is -100 + 50 = -50, and -x >= 50 keeps x <= -50, the left quarter.
        const HalfPlane plane{horizontal ? glm::vec2(-1, 0) : glm::vec2(0, -1), -edge};
        for (const ShapeTriangle& t : shape) Emit(batch, t, &plane, 1, centre, color);
        return;
    }
    // Radial: up to half a turn the pie is one convex wedge; beyond it, the right half plus a
    // wedge of the left half.
    const float theta = amount * 2 * kPi;
    // The normal of the pie's closing edge, which points along (sin, cos) of theta, clockwise from
    // the top. At a quarter, theta is 90 degrees and the normal is (0, 1), so together with x >= 0
    // the upper right quadrant stays.
    const glm::vec2 endSide{-std::cos(theta), std::sin(theta)};
    if (amount <= 0.5f) {
        const HalfPlane planes[2] = {{{1, 0}, 0}, {endSide, 0}};
        for (const ShapeTriangle& t : shape) Emit(batch, t, planes, 2, centre, color);
    } else {
        const HalfPlane right{{1, 0}, 0};
        // At 0.75 the normal is (0, -1), so the left half keeps its lower quadrant, which follows
        // the right half clockwise. The two regions meet only on the line x = 0, so no area is
        // drawn twice.
        const HalfPlane rest[2] = {{{-1, 0}, 0}, {endSide, 0}};
        for (const ShapeTriangle& t : shape) {
            Emit(batch, t, &right, 1, centre, color);
            Emit(batch, t, rest, 2, centre, color);
        }
    }
}

}  // namespace dl::render
