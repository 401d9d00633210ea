/*
 * Turns a sprite's name and a box size into coloured triangles centred on the origin, with +y up.
 * BuildSprite is the way in: it clears the list, then appends in paint order, so later shapes lie
 * over earlier ones. The icons are drawn from fractions of the box, while a character's figure is
 * projected from its 3D model by FigureOf, kept for the life of the program, and fitted to the box
 * by CharacterFigure. IsKnownSprite answers from its own list of names, which has to be kept in
 * step with BuildSprite's branches by hand.
 */
#include "looks/sprites.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <vector>

#include "looks/meshes.hpp"
#include "looks/pose.hpp"

namespace dl::looks {

using render::Disc;
using render::Fan;
using render::Rect;
using render::Ring;
using render::ShapeTriangle;

namespace {

constexpr float kPi = 3.14159265358979f;

// A flat figure of a character: its 3D model standing, seen from the front, drawn back to front,
// each face in its own colour and shaded by how it turns to the light. Made once per character,
// in model units (feet at y = 0, about one unit tall), so the icon always matches the model.
struct Figure {
    // Sorted far to near, with x already mirrored for the viewer.
    std::vector<ShapeTriangle> faces;
    glm::vec2 min{0.0f}, max{0.0f};  // its extent, in model units
};

// The first call builds the figures of all characters, whichever is asked for; a function-local
// static is initialised once even if several threads arrive together. The reference stays valid
// until the program ends.
const Figure& FigureOf(int variant) {
    static const auto figures = [] {
        std::array<Figure, kCharacterCount> all;
        // Points towards the light: in front, above and, once x is mirrored, to the viewer's
        // right.
        const glm::vec3 light = glm::normalize(glm::vec3(-0.35f, 0.55f, 1.0f));
        for (int v = 0; v < kCharacterCount; ++v) {
            const CharacterModel model = BuildCharacter(v);
            // A default PoseState is idle at time 0 with its blend finished, so the icon is one
            // still pose.
            const auto parts = PartMatrices(model, Evaluate(PoseState{}));
            struct Face {
                float depth;
                ShapeTriangle shape;
            };
            // One list for the whole body, so that triangles of an arm and of the torso are sorted
            // against each other.
            std::vector<Face> faces;
            for (std::size_t p = 0; p < kBodyPartCount; ++p) {
                const MeshData& m = model.parts[p].mesh;
                // Normals must turn with the part but not move with it, so the translation is
                // dropped.
                const glm::mat3 turn(parts[p]);
                // The bound skips an empty mesh and an incomplete last triangle.
                for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
                    // The first corner's normal and colour stand for the whole triangle, which
                    // gives flat shading.
                    const render::Vertex& a = m.vertices[m.indices[i]];
                    const glm::vec3 n = glm::normalize(turn * a.normal);
                    // The viewer looks from +z. The small margin also drops faces seen almost
                    // edge-on, beyond about 87 degrees.
                    if (n.z <= 0.05f) continue;  // facing away
                    glm::vec3 q[3];
                    for (int k = 0; k < 3; ++k) {
                        q[k] = glm::vec3(parts[p] *
                                         glm::vec4(m.vertices[m.indices[i + k]].position, 1.0f));
                    }
                    // Runs from 0.62 for a face turned from the light to 1 for one facing it; a
                    // face straight to the front has a dot product of about 0.84 and gets about
                    // 0.94.
                    const float shade = 0.62f + 0.38f * std::max(glm::dot(n, light), 0.0f);
                    // Seen from the front, the figure's right (+x) is on the left.
                    faces.push_back({(q[0].z + q[1].z + q[2].z) / 3.0f,
                                     {{-q[0].x, q[0].y},
                                      {-q[1].x, q[1].y},
                                      {-q[2].x, q[2].y},
                                      {glm::vec3(a.color) * shade, a.color.a}}});
                }
            }
            // There is no depth test in a flat sprite: the nearest faces, with the largest mean z,
            // must come last to cover the others. The stable sort keeps mesh order where depths
            // are equal.
            std::stable_sort(faces.begin(), faces.end(),
                             [](const Face& x, const Face& y) { return x.depth < y.depth; });
            Figure& out = all[static_cast<std::size_t>(v)];
            out.faces.reserve(faces.size());
            // Starting inside out lets the first corner set both bounds. A figure without faces
            // keeps them so, and CharacterFigure copes with the negative extent.
            out.min = glm::vec2(1e9f);
            out.max = glm::vec2(-1e9f);
            for (const Face& f : faces) {
                out.faces.push_back(f.shape);
                for (glm::vec2 p : {f.shape.a, f.shape.b, f.shape.c}) {
                    out.min = glm::min(out.min, p);
                    out.max = glm::max(out.max, p);
                }
            }
        }
        return all;
    }();
    // In C++ the remainder of a negative number is negative, hence the second step: with eight
    // characters -1 gives -1, then 7, and 9 gives 1.
    return figures[static_cast<std::size_t>(((variant % kCharacterCount) + kCharacterCount) %
                                            kCharacterCount)];
}

// Appends without clearing; BuildSprite has cleared the list.
void CharacterFigure(int variant, glm::vec2 size, std::vector<ShapeTriangle>& out) {
    // As large as fits the box, centred on it: a tall figure fills its height, a wide one its
    // width, in the same proportions as the model.
    const Figure& f = FigureOf(variant);
    // Keeps the divisions below from a zero or negative extent.
    const glm::vec2 extent = glm::max(f.max - f.min, glm::vec2(1e-3f));
    // One scale for both axes, with a 5% margin. A figure 0.5 wide and 1 tall in a 100 by 100 box
    // gets min(95, 190) = 95, so it is drawn 47.5 by 95.
    const float unit = std::min(size.y * 0.95f / extent.y, size.x * 0.95f / extent.x);
    const glm::vec2 middle = (f.min + f.max) * 0.5f;
    auto at = [&](glm::vec2 p) { return (p - middle) * unit; };
    for (const ShapeTriangle& t : f.faces) out.push_back({at(t.a), at(t.b), at(t.c), t.tint});
}

}  // namespace

// The names IsKnownSprite accepts besides the plain shapes and the numbered characters. A new
// branch in BuildSprite needs its name here too.
constexpr std::string_view kSprites[] = {"coin", "gem",        "star",      "score",      "best",
                                         "bar",  "magnet",     "jetpack",   "multiplier", "inverso",
                                         "jump", "hoverboard", "character", "gift",       "check"};

// Being known does not mean that BuildSprite makes it: a plain shape such as "circle" is known
// here, yet BuildSprite returns false for it.
bool IsKnownSprite(std::string_view s) noexcept {
    if (render::IsPlainShape(s)) return true;
    for (std::string_view k : kSprites) {
        if (s == k) return true;
    }
    // "character0" ... "character7": one figure per character.
    return s.size() == 10 && s.substr(0, 9) == "character" && s[9] >= '0' && s[9] <= '7';
}

// Since the list is cleared before the name is looked at, it is left empty when the result is
// false.
bool BuildSprite(std::string_view sprite, glm::vec2 size, std::vector<ShapeTriangle>& out) {
    out.clear();
    // Factors of `h` are distances from the centre (1 is the box's edge), while factors of `size`
    // are whole widths and heights.
    const glm::vec2 h = size * 0.5f;
    // White leaves the widget's own colour to show, as in the star and the gift.
    const glm::vec4 plain{1.0f};
    if (sprite == "coin") {
        Disc({0, 0}, h, 28, {1.0f, 0.82f, 0.25f, 1.0f}, out);
        // The rim's thickness follows the shorter side, so a stretched coin does not get an overly
        // thick rim.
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
        // The darker lower half is painted over the first outline and shares its widest line, at
        // 0.15, and its bottom point.
        Fan({{0, h.y * 0.15f}, {-h.x, h.y * 0.15f}, {0, -h.y}, {h.x, h.y * 0.15f}},
            {0.12f, 0.62f, 0.84f, 1.0f}, out);
    } else if (sprite == "star") {
        glm::vec2 rim[10];
        for (int i = 0; i < 10; ++i) {
            // Starts at a quarter turn, so that the first point is straight up, and goes on in
            // steps of 36 degrees. Even corners are the points, odd ones the notches at 0.45 of
            // the radius.
            const float a = kPi / 2 + 2 * kPi * static_cast<float>(i) / 10.0f;
            rim[i] = (i % 2 ? 0.45f : 1.0f) * h * glm::vec2(std::cos(a), std::sin(a));
        }
        // Triangles from the centre fill the notched outline correctly; the remainder joins the
        // last corner to the first.
        for (int i = 0; i < 10; ++i) out.push_back({{0, 0}, rim[i], rim[(i + 1) % 10], plain});
    } else if (sprite == "score") {
        Disc({0, 0}, h, 24, {0.2f, 0.7f, 0.95f, 1.0f}, out);
        // The outline starts at the arrow's tip, from where each other corner can be reached
        // without leaving the shape.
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
        Rect({0, -h.y * 0.35f}, {size.x * 0.16f, size.y * 0.4f}, gold, out);
        Rect({0, -h.y * 0.82f}, {size.x * 0.7f, size.y * 0.18f}, {0.85f, 0.6f, 0.1f, 1.0f}, out);
    } else if (sprite == "bar") {
        render::BuildShape("rounded", size, out);
        // Recolours the whole list, which holds nothing but the rounded shape at this point.
        for (ShapeTriangle& t : out) t.tint = {0.35f, 0.95f, 0.45f, 1.0f};
    } else if (sprite == "magnet") {
        const glm::vec4 red{0.9f, 0.22f, 0.22f, 1.0f}, tip{0.85f, 0.87f, 0.9f, 1.0f};
        Rect({-h.x * 0.55f, h.y * 0.15f}, {size.x * 0.3f, size.y * 0.5f}, red, out);
        Rect({h.x * 0.55f, h.y * 0.15f}, {size.x * 0.3f, size.y * 0.5f}, red, out);
        Rect({-h.x * 0.55f, h.y * 0.72f}, {size.x * 0.3f, size.y * 0.22f}, tip, out);
        Rect({h.x * 0.55f, h.y * 0.72f}, {size.x * 0.3f, size.y * 0.22f}, tip, out);
        // The bend is the lower half of a ring, from 180 to 360 degrees in eight steps of two
        // triangles each. Its radii across, 0.25 and 0.85, are the inner and outer sides of the
        // arms (0.55 plus or minus 0.3), so the two meet flush.
        for (int i = 0; i < 8; ++i) {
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
        // The tank ends at -0.5 of the half-height and the flame starts at -0.45, so they overlap
        // and no gap shows.
        for (float x : {-0.42f, 0.42f}) {
            Rect({h.x * x, h.y * 0.2f}, {size.x * 0.36f, size.y * 0.7f}, tank, out);
            out.push_back({{h.x * (x - 0.15f), -h.y * 0.45f},
                           {h.x * (x + 0.15f), -h.y * 0.45f},
                           {h.x * x, -h.y},
                           flame});
        }
    } else if (sprite == "multiplier") {
        // This call clears the list again, so it has to come before anything else is added.
        BuildSprite("star", size, out);
        for (ShapeTriangle& t : out) t.tint = {0.6f, 0.35f, 0.9f, 1.0f};
        // The small star needs a list of its own, because building it into `out` would wipe the
        // large one.
        std::vector<ShapeTriangle> inner;
        BuildSprite("star", size * 0.5f, inner);
        for (ShapeTriangle& t : inner) out.push_back({t.a, t.b, t.c, {1.0f, 0.82f, 0.25f, 1.0f}});
    } else if (sprite == "inverso") {
        const glm::vec4 orange{1.0f, 0.55f, 0.1f, 1.0f}, blue{0.1f, 0.6f, 1.0f, 1.0f};
        Rect({h.x * 0.15f, h.y * 0.4f}, {size.x * 0.6f, size.y * 0.2f}, orange, out);
        out.push_back(
            {{-h.x, h.y * 0.4f}, {-h.x * 0.4f, h.y * 0.05f}, {-h.x * 0.4f, h.y * 0.75f}, orange});
        // The blue arrow is the orange one given half a turn about the centre.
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
        // The round ends reach the box's sides: 0.6 for the centre plus 0.4 for the radius.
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
        const glm::vec2 t{0, h.y * 0.14f};
        // Each stroke is a slanted band, its lower edge and the same edge raised by `t`, cut into
        // two triangles. Both strokes share the side from b to b + t, so the corner has no gap.
        out.push_back({a, b, b + t, plain});
        out.push_back({a, b + t, a + t, plain});
        out.push_back({b, c, c + t, plain});
        out.push_back({b, c + t, b + t, plain});
    } else if (sprite.substr(0, 9) == "character") {
        // The bare name means the first figure. Whatever the tenth character is, FigureOf wraps
        // the number into range.
        const int variant = sprite.size() == 10 ? sprite[9] - '0' : 0;
        CharacterFigure(variant, size, out);
    } else {
        return false;
    }
    return true;
}

}  // namespace dl::looks
