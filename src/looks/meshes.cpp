/*
 * Models the game's meshes in code, out of boxes, cylinders, cones, wedges and spheres with a
 * colour per piece. BuildNaturalMesh picks the shape function for a kind and variant in its own
 * natural size; BuildMesh then fits the result to a unit cube, except for characters, and
 * NaturalBounds keeps the sizes from before that fit. Characters come from a table of builds:
 * BuildCharacter derives the joint heights and fills one mesh and pivot per body part. Nothing
 * random is used, so the same kind and variant give the same mesh.
 */
#include "looks/meshes.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <utility>
#include <vector>

#include "looks/obstacle_cues.hpp"

namespace dl::looks {

using render::Place;
using render::Rgb;
using render::Vertex;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kRound = 10;  // segments of round parts: enough to read as round, few triangles

// A cylinder lying along x (axles) or z (coins) instead of y.
glm::mat4 AlongX(glm::vec3 centre, float diameter, float length) {
    // A cylinder's length runs along y, so the length goes in the y scale and a quarter turn about
    // z lays it along x.
    return Place(centre, {diameter, length, diameter}, {0, 0, 90});
}
glm::mat4 AlongZ(glm::vec3 centre, float diameter, float length) {
    return Place(centre, {diameter, length, diameter}, {90, 0, 0});
}

// Darker or lighter, keeping the colour opaque.
glm::vec4 Shade(glm::vec4 c, float f) { return {glm::vec3(c) * f, c.a}; }

// Small deterministic hash, so the scenery varies from building to building but never from run to
// run.
float Hash01(int i) {
    // Unsigned arithmetic makes the multiplications wrap in a defined way. The low 16 bits are
    // divided by 65535, so the result runs from 0 to 1 with both ends possible; a caller that
    // turns it into an index has to allow for exactly 1. An input of 0 gives 0.
    unsigned x = static_cast<unsigned>(i) * 2654435761u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return static_cast<float>(x & 0xffffu) / 65535.0f;
}

// Cars are 3 wide, 7.5 high (two decks: the roof is out of a jump's reach) and 18 long.
MeshData Train(glm::vec4 body, glm::vec4 stripe, bool cue) {
    // The car stands on y = 0 with its middle at the origin. Its two ends are alike, so the loops
    // over -1 and 1 build both sides and both ends from one set of numbers. With cue set, the
    // high-contrast marks are added on top of the normal car.
    MeshData m;
    const glm::vec4 frame = Rgb(0x34353b), roof = Rgb(0xc4c7cc), glass = Rgb(0x1c2a3a),
                    light = Rgb(0xfff1a8);
    const float half = 9.0f;
    m.AddBox({0, 0.5f, 0}, {2.6f, 0.6f, 17.6f}, frame);
    // The wheels are 0.9 across with their centres at 0.45, so they touch the ground. They stand
    // one unit either side of each bogie, at z = -7, -5, 5 and 7.
    for (float bogie : {-6.0f, 6.0f}) {
        m.AddBox({0, 0.5f, bogie}, {2.2f, 0.4f, 3.2f}, frame);
        for (float w : {-1.0f, 1.0f})
            m.AddCylinder(AlongX({0, 0.45f, bogie + w}, 0.9f, 2.7f), 8, Rgb(0x202125));
    }
    m.AddBox({0, 3.9f, 0}, {3.0f, 6.4f, 18.0f}, body);
    m.AddBox({0, 7.25f, 0}, {2.7f, 0.35f, 17.6f}, roof);
    m.AddBox({0, 7.48f, 0}, {1.6f, 0.12f, 14.0f}, Shade(roof, 0.85f));
    // The stripes are 0.04 larger than the body in width and length. They stand out by 0.02 on
    // each face, which keeps them from flickering against a body face in the same plane.
    m.AddBox({0, 1.3f, 0}, {3.04f, 0.3f, 18.04f}, stripe);
    m.AddBox({0, 4.55f, 0}, {3.04f, 0.22f, 18.04f}, stripe);
    for (float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < 6; ++i) {
            // Six windows to a side and deck, at z = -7.5, -4.5 and so on up to 7.5. Each is 2.1
            // long, which leaves 0.9 of wall between neighbours.
            const float z = -7.5f + 3.0f * static_cast<float>(i);
            for (float deck : {3.2f, 5.9f})
                m.AddBox({side * 1.51f, deck, z}, {0.05f, 1.3f, 2.1f}, glass);
        }
        m.AddBox({side * 1.515f, 2.6f, 0}, {0.04f, 2.4f, 1.4f}, Shade(body, 0.7f));
    }
    for (float end : {-1.0f, 1.0f}) {
        m.AddBox({0, 5.4f, end * (half + 0.01f)}, {2.3f, 1.5f, 0.05f}, glass);
        m.AddBox({0, 2.9f, end * (half + 0.01f)}, {1.2f, 2.6f, 0.05f}, Shade(body, 0.75f));
        m.AddBox({0, 1.0f, end * (half + 0.02f)}, {2.8f, 0.35f, 0.05f}, frame);
        for (float x : {-1.0f, 1.0f})
            m.AddBox({x, 1.7f, end * (half + 0.04f)}, {0.45f, 0.35f, 0.06f}, light);
        if (cue) {
            // A dark plate over the whole end, a white border and a white cross on it.
            const glm::vec4 plate = Rgb(kTrainCue.body), mark = Rgb(kTrainCue.pattern);
            // Multiplying by end moves the marks outward at either end. The outer faces lie at
            // 9.055 for the plate, 9.065 for the border and 9.07 for the cross, so overlapping
            // marks do not share a plane. Changing a thickness or an offset means checking this
            // order again.
            const float z = end * (half + 0.045f);
            m.AddBox({0, 3.9f, z}, {3.0f, 7.0f, 0.02f}, plate);
            for (float y : {0.55f, 7.25f})
                m.AddBox({0, y, z + end * 0.01f}, {3.0f, 0.3f, 0.02f}, mark);
            for (float x : {-1.35f, 1.35f})
                m.AddBox({x, 3.9f, z + end * 0.01f}, {0.3f, 7.0f, 0.02f}, mark);
            for (float turn : {-22.0f, 22.0f})
                m.AddBox(Place({0, 3.9f, z + end * 0.015f}, {0.5f, 6.4f, 0.02f}, {0, 0, turn}),
                         mark);
        }
    }
    return m;
}

// A ramp car: from the ground at its front (-z) up to a car's roof at its back.
MeshData SlantTrain(bool cue) {
    // The wedge is as high, wide and long as a car, so its back edge meets the height of a car's
    // roof. Cue changes the colours and the size of the bars, not the slope.
    MeshData m;
    // The high-contrast look: a dark slope with white steps up it.
    const glm::vec4 body = cue ? Rgb(kTrainCue.body) : Rgb(0xf0a202), dark = Rgb(0x3a3b40),
                    stripe = cue ? Rgb(kTrainCue.pattern) : Rgb(0x2b2b2b);
    const float grip = cue ? 0.35f : 0.1f;
    m.AddWedge(Place({0, 3.75f, 0}, {3.0f, 7.5f, 18.0f}), body);
    for (float side : {-1.0f, 1.0f}) {
        // The side plates sit 0.1 higher than the body and reach x = 1.52, just past its side at
        // 1.5, so they show as a raised edge along the slope.
        m.AddWedge(Place({side * 1.45f, 3.85f, 0}, {0.14f, 7.5f, 18.0f}), dark);
    }
    // Grip bars across the slope, following its rise.
    const float slope = glm::degrees(std::atan2(7.5f, 18.0f));
    // Nine bars, at t = 0.1 to 0.9, with none on the bottom or top edge. At t = 0.5 the bar lies
    // at y = 3.79 and z = 0, a touch above the slope. The turn about x is negative because that
    // lifts the +z end, the way the ramp rises; its angle is about 22.6 degrees.
    for (int i = 1; i < 10; ++i) {
        const float t = static_cast<float>(i) / 10.0f;
        m.AddBox(Place({0, 7.5f * t + 0.04f, -9.0f + 18.0f * t}, {2.6f, grip, cue ? 0.8f : 0.4f},
                       {-slope, 0, 0}),
                 stripe);
    }
    for (float z : {4.0f, 7.0f}) m.AddCylinder(AlongX({0, 0.45f, z}, 0.9f, 2.7f), 8, Rgb(0x202125));
    m.AddBox({0, 3.75f, 9.01f}, {2.6f, 6.8f, 0.05f}, Rgb(0xc77f00));
    return m;
}

// Barricades span a lane. The small one is a low striped board to jump; the large one a striped
// board across the top half of its posts, with room to roll under it.
MeshData Barricade(bool large, bool cue) {
    // Large chooses between two sets of heights, and cue changes how the board looks but not where
    // it is. The posts at x = -1.6 and 1.6 stand just outside the board, which is 3 wide.
    MeshData m;
    const glm::vec4 red = Rgb(0xd7263d), white = Rgb(0xf4f4f4), post = Rgb(0x8a8f98),
                    amber = Rgb(0xffb000);
    const float height = large ? 2.3f : 1.2f;
    for (float x : {-1.6f, 1.6f}) {
        m.AddBox({x, height / 2, 0}, {0.22f, height, 0.22f}, post);
        m.AddBox({x, 0.04f, 0}, {0.5f, 0.08f, 0.8f}, Shade(post, 0.8f));
        m.AddBox({x, height + 0.06f, 0}, {0.24f, 0.12f, 0.24f}, amber);
    }
    constexpr int kStripes = 6;
    auto board = [&](float bottom, float top) {
        for (int i = 0; i < kStripes; ++i) {
            // Six stripes of 0.5 fill the board from -1.5 to 1.5, with centres from -1.25 to 1.25.
            // Even ones are red, so the board starts red and ends white.
            const float w = 3.0f / kStripes;
            const float x = -1.5f + w * (static_cast<float>(i) + 0.5f);
            m.AddBox({x, (bottom + top) / 2, 0}, {w, top - bottom, 0.16f}, i % 2 ? white : red);
        }
    };
    // The small board spans 0.55 to 1.15 and the large one 1.25 to 2.25. The amber bar added to
    // the large one below reaches down to 1.10, and that is the free height under it.
    const float bottom = large ? 1.25f : 0.55f, top = large ? 2.25f : 1.15f;
    if (cue) {
        // One colour for the board and chevrons on both faces: up to jump, down to roll under.
        const CueColours colours = large ? kRollCue : kJumpCue;
        m.AddBox({0, (bottom + top) / 2, 0}, {3.0f, top - bottom, 0.16f}, Rgb(colours.body));
        // A chevron is two bars 0.17 either side of its middle, turned in opposite directions.
        // With a lean of 40 the tops meet and it points up; with -40 the bottoms meet and it
        // points down. The shape is symmetric in x, so it reads the same from both faces. Its
        // height follows the board: 0.33 on the small one and 0.55 on the large one.
        const float h = (top - bottom) * 0.55f, y = (bottom + top) / 2;
        const float lean = large ? -40.0f : 40.0f;
        for (float face : {-1.0f, 1.0f}) {
            for (float x : {-1.0f, 0.0f, 1.0f}) {
                for (float side : {-1.0f, 1.0f}) {
                    m.AddBox(Place({x + side * 0.17f, y, face * 0.085f}, {0.14f, h, 0.01f},
                                   {0, 0, side * lean}),
                             Rgb(colours.pattern));
                }
            }
        }
    } else {
        board(bottom, top);
    }
    if (large) m.AddBox({0, 1.16f, 0}, {3.2f, 0.12f, 0.12f}, amber);
    return m;
}

// Three pieces on one centre, thicker as they get narrower: 0.16 for the rim, 0.22 for the inner
// disc and 0.26 for the bar. Each therefore shows on both faces of the coin without being built
// twice.
void AddCoin(MeshData& m, glm::vec3 centre) {
    m.AddCylinder(AlongZ(centre, 1.0f, 0.16f), kRound + 2, Rgb(0xf7c948));
    m.AddCylinder(AlongZ(centre, 0.66f, 0.22f), kRound, Rgb(0xe09b00));
    m.AddBox(centre, {0.12f, 0.4f, 0.26f}, Rgb(0xfff3b0));
}

MeshData Coin() {
    MeshData m;
    AddCoin(m, {0, 0, 0});
    return m;
}

MeshData CoinGroup() {
    MeshData m;
    // Five coins along an arc, as they hang over a jump.
    for (int i = 0; i < 5; ++i) {
        // t runs from 0 to 1 in quarters, which puts the coins at z = -4, -2, 0, 2 and 4 and at
        // heights of 0, 0.85, 1.2, 0.85 and 0.
        const float t = static_cast<float>(i) / 4.0f;
        AddCoin(m, {0, 1.2f * std::sin(t * kPi), -4.0f + 8.0f * t});
    }
    return m;
}

MeshData MagnetShape() {
    MeshData m;
    const glm::vec4 red = Rgb(0xe23b3b), tip = Rgb(0xd9dde3);
    for (float x : {-0.4f, 0.4f}) {
        m.AddBox({x, 0.25f, 0}, {0.3f, 0.6f, 0.3f}, red);
        m.AddBox({x, 0.65f, 0}, {0.3f, 0.22f, 0.3f}, tip);
    }
    // The bend of the U from five short boxes around the bottom.
    for (int i = 0; i < 5; ++i) {
        // The angles are the middles of five equal slices of a half circle: 18, 54, 90, 126 and
        // 162 degrees. The middle box comes out at (0, -0.45) with no turn, and the outer ones
        // lean over to meet the two arms at x = -0.4 and 0.4.
        const float a = kPi * (static_cast<float>(i) + 0.5f) / 5.0f;
        const glm::vec3 c{-0.4f * std::cos(a), -0.05f - 0.4f * std::sin(a), 0};
        m.AddBox(Place(c, {0.3f, 0.3f, 0.3f}, {0, 0, glm::degrees(a) - 90.0f}), red);
    }
    return m;
}

// The pickup is built without flames and the one on the runner with them. Flames lengthen the
// shape downward, so the two have different natural bounds.
MeshData JetpackShape(bool flames) {
    MeshData m;
    const glm::vec4 tank = Rgb(0xcfd3da), band = Rgb(0xe4572e), nozzle = Rgb(0x3b3d45);
    for (float x : {-0.3f, 0.3f}) {
        m.AddCylinder(Place({x, 0.2f, 0}, {0.45f, 1.0f, 0.45f}), kRound, tank);
        m.AddCone(Place({x, 0.85f, 0}, {0.45f, 0.3f, 0.45f}), kRound, band);
        m.AddCylinder(Place({x, 0.35f, 0}, {0.48f, 0.12f, 0.48f}), kRound, band);
        // Turning a cone by 180 degrees about x points it down; the flames below use the same
        // turn.
        m.AddCone(Place({x, -0.42f, 0}, {0.3f, 0.25f, 0.3f}, {180, 0, 0}), 8, nozzle);
        if (flames)
            m.AddCone(Place({x, -0.8f, 0}, {0.26f, 0.5f, 0.26f}, {180, 0, 0}), 6, Rgb(0xffa31a));
    }
    m.AddBox({0, 0.3f, 0}, {0.3f, 0.6f, 0.3f}, nozzle);
    return m;
}

// A five-pointed star plate, extruded along z.
MeshData Star(glm::vec4 color, float depth) {
    // Ten rim points alternate between radius 0.5 and 0.22, starting straight up, so that one of
    // the five tips is on top. The outline is not convex, but the centre sees the whole rim, so
    // triangles from the centre cover it exactly.
    MeshData m;
    glm::vec3 rim[10];
    for (int i = 0; i < 10; ++i) {
        const float a = kPi / 2 + 2 * kPi * static_cast<float>(i) / 10.0f;
        const float r = i % 2 ? 0.22f : 0.5f;
        rim[i] = {r * std::cos(a), r * std::sin(a), 0};
    }
    const glm::vec3 front{0, 0, -depth / 2}, back{0, 0, depth / 2};
    for (int i = 0; i < 10; ++i) {
        const glm::vec3 a = rim[i], b = rim[(i + 1) % 10];
        // The front and the back list their corners in opposite order, so that both faces look
        // outward. The modulo in the line above closes the rim from point 9 back to point 0.
        m.AddTriangle(a + front, front, b + front, color);
        m.AddTriangle(a + back, b + back, back, color);
        m.AddQuad(a + front, b + front, b + back, a + back, Shade(color, 0.85f));
    }
    return m;
}

MeshData Multiplier() {
    MeshData m = Star(Rgb(0x9b5de5), 0.25f);
    // The small star is scaled in x and y only. It keeps its depth of 0.3 against 0.25 for the
    // large one, and so shows 0.025 proud on both faces.
    m.Append(Star(Rgb(0xffd23f), 0.3f), Place({0, 0, 0}, {0.5f, 0.5f, 1.0f}));
    return m;
}

// A convex outline in the x-y plane (counter-clockwise), extruded along z.
void AddPrism(MeshData& m, const std::vector<glm::vec3>& outline, float depth, glm::vec4 color) {
    // The faces are fans from the first corner, which is right for a convex outline only. The
    // corners must run counter-clockwise, or the faces and sides would look inward.
    const glm::vec3 front{0, 0, -depth / 2}, back{0, 0, depth / 2};
    const std::size_t n = outline.size();
    // Written as i + 1 < n because n - 1 would wrap round to a huge number for an empty outline.
    // With fewer than three corners the fan adds nothing.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        m.AddTriangle(outline[0] + front, outline[i + 1] + front, outline[i] + front, color);
        m.AddTriangle(outline[0] + back, outline[i] + back, outline[i + 1] + back, color);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 a = outline[i], b = outline[(i + 1) % n];
        m.AddQuad(a + front, b + front, b + back, a + back, Shade(color, 0.85f));
    }
}

MeshData Arrow(glm::vec4 color) {
    MeshData m;
    // The arrow points to +x: the shaft covers -0.45 to 0.15 and the head goes on to 0.45. It is
    // centred on x = 0, so Inverso can turn it about y without shifting it.
    m.AddBox({-0.15f, 0, 0}, {0.6f, 0.2f, 0.2f}, color);
    AddPrism(m, {{0.45f, 0, 0}, {0.15f, 0.25f, 0}, {0.15f, -0.25f, 0}}, 0.2f, color);
    return m;
}

MeshData Inverso() {
    MeshData m;
    m.Append(Arrow(Rgb(0xff8c1a)), Place({0, 0.2f, 0}, glm::vec3(1.0f)));
    // Half a turn about y makes the lower arrow point to -x, against the upper one.
    m.Append(Arrow(Rgb(0x1a9cff)), Place({0, -0.2f, 0}, glm::vec3(1.0f), {0, 180, 0}));
    return m;
}

MeshData JumpShoes() {
    MeshData m;
    const glm::vec4 shoe = Rgb(0x2ec45e), sole = Rgb(0xf2f2f2), spring = Rgb(0xb8bec7);
    m.AddBox({0, 0.35f, 0.05f}, {0.45f, 0.3f, 0.8f}, shoe);
    m.AddBox({0, 0.55f, -0.15f}, {0.45f, 0.3f, 0.4f}, shoe);
    m.AddBox({0, 0.17f, 0.05f}, {0.5f, 0.08f, 0.85f}, sole);
    for (int i = 0; i < 4; ++i) {
        // Four bars going down in steps of 0.13 from 0.05. Odd ones are moved and tilted one way
        // and even ones the other, which makes the zigzag of a spring seen from the front.
        const float y = 0.05f - 0.13f * static_cast<float>(i);
        m.AddBox(Place({i % 2 ? 0.08f : -0.08f, y, 0.05f}, {0.4f, 0.06f, 0.08f},
                       {0, 0, i % 2 ? 20.0f : -20.0f}),
                 spring);
    }
    return m;
}

MeshData Gem() {
    MeshData m;
    const glm::vec4 crown = Rgb(0x4ee3ff), pavilion = Rgb(0x1f9fd6);
    // A thin eight-sided disc forms the widest part, with a flat cone above it and a deep one
    // turned upside down below. They share the diameter of 0.8 and the eight sides, so their
    // outlines line up.
    m.AddCylinder(Place({0, 0.12f, 0}, {0.8f, 0.08f, 0.8f}), 8, crown);
    m.AddCone(Place({0, 0.3f, 0}, {0.8f, 0.28f, 0.8f}), 8, Shade(crown, 1.1f));
    m.AddCone(Place({0, -0.25f, 0}, {0.8f, 0.65f, 0.8f}, {180, 0, 0}), 8, pavilion);
    return m;
}

MeshData Hoverboard() {
    MeshData m;
    const glm::vec4 deck = Rgb(0xff4f9a), stripe = Rgb(0x35e0ff), jet = Rgb(0x2d2f36);
    m.AddBox({0, 0, 0}, {0.9f, 0.1f, 2.0f}, deck);
    // Flattened discs centred on the two short ends of the deck round them off. They add 0.35 at
    // each end, for a full length of 2.7.
    for (float z : {-1.0f, 1.0f}) m.AddCylinder(Place({0, 0, z}, {0.9f, 0.1f, 0.7f}), kRound, deck);
    m.AddBox({0, 0.06f, 0}, {0.2f, 0.04f, 2.4f}, stripe);
    for (float z : {-0.8f, 0.8f}) {
        m.AddCylinder(AlongX({0, -0.12f, z}, 0.22f, 0.6f), 8, jet);
        m.AddBox({0, -0.2f, z}, {0.5f, 0.04f, 0.12f}, stripe);
    }
    return m;
}

// A cumulus of a few overlapping low spheres, flat underneath.
MeshData Cloud() {
    MeshData m;
    const glm::vec4 white = Rgb(0xf4f7fb), shade = Rgb(0xd9e1ec);
    // Four rings and eight segments are enough for the soft shape. The three spheres are moved a
    // little in z as well as in x, so the cloud does not look like a row.
    m.AddSphere(Place({0, 0.1f, 0}, {2.0f, 1.2f, 1.2f}), 4, 8, white);
    m.AddSphere(Place({-0.9f, -0.05f, 0.1f}, {1.3f, 0.9f, 1.0f}), 4, 8, white);
    m.AddSphere(Place({0.95f, -0.1f, -0.1f}, {1.2f, 0.8f, 0.9f}), 4, 8, white);
    m.AddBox({0, -0.35f, 0}, {2.6f, 0.2f, 1.0f}, shade);
    return m;
}

// The head of a railway signal: a hood over a red lamp, facing the runner (-z).
MeshData SignalLamp() {
    MeshData m;
    const glm::vec4 body = Rgb(0x2d2f36), lamp = Rgb(0xff3b30), rim = Rgb(0x55585f);
    m.AddBox({0, 0, 0}, {0.8f, 0.8f, 0.4f}, body);
    // The lamp reaches z = -0.25 while the face of the body is at -0.2, so it stands out by 0.05.
    // The hood above goes on to -0.5.
    m.AddCylinder(AlongZ({0, 0, -0.22f}, 0.55f, 0.06f), kRound, lamp);
    m.AddBox({0, 0.42f, -0.3f}, {0.8f, 0.06f, 0.4f}, rim);
    return m;
}

// Four blades round a hub, in the x-y plane, so a spin about z turns them.
MeshData Fan() {
    MeshData m;
    const glm::vec4 blade = Rgb(0xc9ced6), hub = Rgb(0x3a3d44);
    for (float deg : {0.0f, 90.0f, 180.0f, 270.0f}) {
        // The same angle places a blade's centre and turns the blade, so its long side points away
        // from the hub. A blade covers 0.05 to 0.95 from the axis, and the hub, 0.15 in radius and
        // thicker, hides the inner ends.
        const float r = glm::radians(deg);
        const glm::vec3 centre{0.5f * std::cos(r), 0.5f * std::sin(r), 0.0f};
        m.AddBox(Place(centre, {0.9f, 0.22f, 0.05f}, {0, 0, deg}), blade);
    }
    m.AddCylinder(AlongZ({0, 0, 0}, 0.3f, 0.15f), kRound, hub);
    return m;
}

MeshData TrackSegment() {
    MeshData m;
    // Lanes lie 5 apart and the segment is 10 long. From above, the tops are at 0.43 for the
    // rails, 0.30 for the sleepers, 0.19 for the ballast and 0.08 for the gravel. GameLooks passes
    // the sleepers' 0.3 as the height for shadows, so the two must be changed together.
    const float length = 10.0f;
    const glm::vec4 gravel = Rgb(0x8c8375), ballast = Rgb(0x6f6a62), sleeper = Rgb(0x6b4a2f),
                    rail = Rgb(0xb4b9c1);
    // Top to bottom, so that the depth test turns away what is hidden before it is shaded; and
    // the gravel only where no ballast lies on it.
    const float lanes[] = {-5.0f, 0.0f, 5.0f};
    for (float lane : lanes) {
        for (float r : {-0.75f, 0.75f}) {
            m.AddBox({lane + r, 0.36f, 0}, {0.18f, 0.14f, length}, rail);
            m.AddBox({lane + r, 0.31f, 0}, {0.3f, 0.05f, length}, Shade(rail, 0.7f));
        }
        for (int i = 0; i < 5; ++i) {
            // Five sleepers at z = -4, -2, 0, 2 and 4. The half step left at each end keeps the
            // spacing of 2 going from one segment to the next when they are laid end to end.
            const float z = -length / 2 + length / 5 * (static_cast<float>(i) + 0.5f);
            m.AddBox({lane, 0.24f, z}, {3.0f, 0.12f, 0.5f}, sleeper);
        }
    }
    for (float lane : lanes) m.AddBox({lane, 0.13f, 0}, {3.8f, 0.12f, length}, ballast);
    const float halfWidth = 7.5f, ballastHalf = 1.9f;
    // Walks across from the left edge, filling the gap before each lane's ballast and then jumping
    // to its far side. The strips are 0.6, 1.2, 1.2 and, after the loop, 0.6 wide. This relies on
    // the lanes being listed from left to right; where two ballasts touched, the test would skip
    // the empty strip.
    float from = -halfWidth;
    for (float lane : lanes) {
        const float to = lane - ballastHalf;
        if (to > from) m.AddBox({(from + to) / 2, 0.04f, 0}, {to - from, 0.08f, length}, gravel);
        from = lane + ballastHalf;
    }
    m.AddBox({(from + halfWidth) / 2, 0.04f, 0}, {halfWidth - from, 0.08f, length}, gravel);
    return m;
}

MeshData GroundField() {
    MeshData m;
    const float length = 20.0f;
    const glm::vec4 grass[2] = {Rgb(0x6aa84f), Rgb(0x5d9944)};
    for (int side = -1; side <= 1; side += 2) {
        for (int band = 0; band < 4; ++band) {
            // Four bands of 18 cover x = 8 to 80 on each side, with their tops at y = 0. Adding
            // the side to the band number swaps the two greens, so bands facing each other across
            // the track differ.
            const float x0 = 8.0f + 18.0f * static_cast<float>(band);
            m.AddBox({static_cast<float>(side) * (x0 + 9.0f), -0.25f, 0}, {18.0f, 0.5f, length},
                     grass[(band + (side > 0)) % 2]);
        }
        // A gravel shoulder along the track.
        m.AddBox({static_cast<float>(side) * 8.5f, -0.2f, 0}, {1.0f, 0.6f, length}, Rgb(0x9a8f80));
    }
    // Under the track nothing is drawn (the track covers it), only the strips between its edges
    // and the shoulders.
    for (int side = -1; side <= 1; side += 2)
        m.AddBox({static_cast<float>(side) * 7.75f, -0.45f, 0}, {0.5f, 0.1f, length},
                 Rgb(0x7a7064));
    return m;
}

MeshData Buildings() {
    MeshData m;
    const float length = 40.0f;
    const glm::vec4 palette[5] = {Rgb(0xe9c46a), Rgb(0xf4a261), Rgb(0x8ecae6), Rgb(0xd8d8d8),
                                  Rgb(0xc9ada7)};
    const glm::vec4 glass = Rgb(0x2c3e50);
    // n counts on across both sides, from 0 to 7, and the different factors and offsets applied to
    // it give each property its own hash input for a building.
    int n = 0;
    for (int side = -1; side <= 1; side += 2) {
        for (int i = 0; i < 4; ++i, ++n) {
            const float w = 7.0f + 4.0f * Hash01(n * 3 + 1), h = 8.0f + 22.0f * Hash01(n * 3 + 2);
            const float d = 8.5f;
            // The half width is added so that the face towards the track lies 18 to 21 from the
            // middle, however wide the building is.
            const float x = static_cast<float>(side) * (18.0f + w / 2 + 3.0f * Hash01(n * 7));
            const float z = -length / 2 + 10.0f * (static_cast<float>(i) + 0.5f);
            // 4.99 instead of 5 keeps a hash of exactly 1 at index 4, the last colour; 5 would
            // read past the palette.
            const glm::vec4 c = palette[static_cast<int>(Hash01(n * 5 + 3) * 4.99f)];
            m.AddBox({x, h / 2, z}, {w, h, d}, c);
            m.AddBox({x, h + 0.3f, z}, {w + 0.4f, 0.6f, d + 0.4f}, Shade(c, 0.8f));
            // Window bands on the face that looks at the track.
            const float face = x - static_cast<float>(side) * (w / 2 + 0.03f);
            // Bands start at 2.5 and stop one unit below the roof. A building 8 high gets two, at
            // 2.5 and 5.5, and taller ones get one more per 3 units.
            for (float y = 2.5f; y < h - 1.0f; y += 3.0f)
                m.AddBox({face, y, z}, {0.06f, 1.1f, d - 2.0f}, glass);
        }
    }
    return m;
}

MeshData PolesAndFence() {
    MeshData m;
    const float length = 20.0f;
    const glm::vec4 pole = Rgb(0x5b5f66), fence = Rgb(0xd9d4c7), lamp = Rgb(0xfff2b3);
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        m.AddBox({s * 9.5f, 3.5f, 0}, {0.3f, 7.0f, 0.3f}, pole);
        // The arm runs from the pole at 9.5 in to 6.9, over the edge of the track, and the lamp
        // hangs near its inner end.
        m.AddBox({s * 8.2f, 6.8f, 0}, {2.6f, 0.2f, 0.2f}, pole);
        m.AddBox({s * 7.0f, 6.6f, 0}, {0.5f, 0.25f, 0.35f}, lamp);
        for (int i = 0; i < 4; ++i) {
            // The posts stand at z = -7.5, -2.5, 2.5 and 7.5. Half a gap is left at each end, so
            // the fence goes on evenly when pieces are laid end to end.
            m.AddBox({s * 11.0f, 0.6f, -length / 2 + 5.0f * static_cast<float>(i) + 2.5f},
                     {0.18f, 1.2f, 0.18f}, fence);
        }
        m.AddBox({s * 11.0f, 0.9f, 0}, {0.08f, 0.12f, length}, fence);
        m.AddBox({s * 11.0f, 0.5f, 0}, {0.08f, 0.12f, length}, fence);
    }
    return m;
}

MeshData Trees() {
    MeshData m;
    const float length = 30.0f;
    int n = 0;
    for (int side = -1; side <= 1; side += 2) {
        for (int i = 0; i < 3; ++i, ++n) {
            const float x = static_cast<float>(side) * (13.0f + 3.0f * Hash01(n + 40));
            // Each tree has its own slot of 10 along z and the hash moves it within that slot, so
            // the trees look scattered but keep to their order.
            const float z = -length / 2 + 10.0f * (static_cast<float>(i) + Hash01(n + 50));
            const float h = 4.0f + 3.0f * Hash01(n + 60);
            m.AddCylinder(Place({x, 0.8f, z}, {0.5f, 1.6f, 0.5f}), 6, Rgb(0x7a5230));
            m.AddCone(Place({x, 1.6f + h / 2, z}, {3.0f, h, 3.0f}), 7, Rgb(0x2f7d32));
            // The upper cone starts at 0.6 of the lower one's height and ends at 1.2 of it, so the
            // two overlap and the tip stands clear.
            m.AddCone(Place({x, 1.6f + h * 0.9f, z}, {2.0f, h * 0.6f, 2.0f}), 7, Rgb(0x3c9a3f));
        }
    }
    return m;
}

// --- characters ---
//
// A figure is built standing, feet at the origin, facing +z, left at -x, about one unit tall. Each
// bone's mesh hangs from its joint, so that a pose turns it about that joint.

enum class Hair : std::uint8_t { Short, Spikes, Ponytail, Puff, Tuft };
enum class Headwear : std::uint8_t { Cap, None, Clip, WideBrim, Headphones, Beanie, Goggles, Halo };
enum class Top : std::uint8_t { Hoodie, Vest, Blouse, Poncho, Puffer, Wrap, Tunic };
enum class Bottom : std::uint8_t { Jeans, Shorts, Skirt, Baggy };

// The rows of kLooks fill these fields by position, so a field that is added, removed or moved
// here has to be changed in all eight rows. Neighbouring floats and colours have the same type,
// and the compiler would not notice a swap between them.
struct CharacterLook {
    std::string_view name;
    // The build, in model units: hip joint height (the legs), hips to the base of the neck, chest
    // and hip width, chest depth, arm and leg thickness, head size.
    float hip, torso, shoulders, waist, depth, arm, leg, head;
    bool roundHead;
    glm::vec4 skin, hair, top, trim, bottom, shoes, hat;
    Hair hairStyle;
    Headwear headwear;
    Top topStyle;
    Bottom bottomStyle;
    bool boots, longSleeves, scarf, cape;
};

// clang-format off
const CharacterLook kLooks[kCharacterCount] = {
    // The everyday runner: cap, hoodie, jeans.
    {"Ash", 0.44f, 0.31f, 0.32f, 0.27f, 0.17f, 0.08f, 0.095f, 0.2f, false,
     Rgb(0xe0ac69), Rgb(0x3b2416), Rgb(0x2f6fd6), Rgb(0xf2f2f2), Rgb(0x2b3a55), Rgb(0xf2f2f2),
     Rgb(0xd62828), Hair::Short, Headwear::Cap, Top::Hoodie, Bottom::Jeans,
     false, true, false, false},
    // A sprinter: long legs, a flame of spiked hair, vest and shorts.
    {"Blaze", 0.51f, 0.29f, 0.3f, 0.23f, 0.15f, 0.068f, 0.082f, 0.18f, false,
     Rgb(0xc68642), Rgb(0xff5a1f), Rgb(0xff8c1a), Rgb(0xffe066), Rgb(0x1f1f1f), Rgb(0xe63946),
     Rgb(0xff5a1f), Hair::Spikes, Headwear::None, Top::Vest, Bottom::Shorts,
     false, false, false, false},
    // Slim, round-headed, a long ponytail and a flared skirt.
    {"Coral", 0.46f, 0.27f, 0.26f, 0.24f, 0.15f, 0.062f, 0.078f, 0.2f, true,
     Rgb(0xf1c27d), Rgb(0x6b2e1a), Rgb(0xff7f6e), Rgb(0xffffff), Rgb(0x1fb5a8), Rgb(0xffffff),
     Rgb(0xffd23f), Hair::Ponytail, Headwear::Clip, Top::Blouse, Bottom::Skirt,
     false, false, false, false},
    // Stocky and short-legged under a wide-brimmed hat and a poncho, in boots.
    {"Dune", 0.37f, 0.33f, 0.36f, 0.33f, 0.21f, 0.09f, 0.11f, 0.2f, false,
     Rgb(0x8d5524), Rgb(0x2b1a10), Rgb(0xd9a55b), Rgb(0x9c3d2e), Rgb(0x6b5440), Rgb(0x4a3222),
     Rgb(0xb07d3a), Hair::Short, Headwear::WideBrim, Top::Poncho, Bottom::Jeans,
     true, true, true, false},
    // A big puff of hair, headphones, a hoodie and baggy trousers.
    {"Echo", 0.43f, 0.3f, 0.31f, 0.28f, 0.18f, 0.08f, 0.1f, 0.2f, true,
     Rgb(0x6f4e37), Rgb(0x1b1b1b), Rgb(0x7b2cbf), Rgb(0x72efdd), Rgb(0x22223b), Rgb(0x72efdd),
     Rgb(0x111111), Hair::Puff, Headwear::Headphones, Top::Hoodie, Bottom::Baggy,
     false, true, false, false},
    // Round and padded: a puffer jacket, a bobble hat, a scarf, snow boots.
    {"Frost", 0.35f, 0.32f, 0.42f, 0.38f, 0.27f, 0.1f, 0.11f, 0.19f, true,
     Rgb(0xffdbac), Rgb(0x8a5a3b), Rgb(0x8ecae6), Rgb(0xffffff), Rgb(0x3d5a80), Rgb(0xf4f4f4),
     Rgb(0x1d3557), Hair::Short, Headwear::Beanie, Top::Puffer, Bottom::Jeans,
     true, true, true, false},
    // Tall and lean: goggles up on the head, a wrap top and a long scarf.
    {"Gale", 0.53f, 0.32f, 0.28f, 0.21f, 0.14f, 0.062f, 0.072f, 0.17f, false,
     Rgb(0xf1c27d), Rgb(0x4a5759), Rgb(0x52b788), Rgb(0xd8f3dc), Rgb(0x495057), Rgb(0x2d6a4f),
     Rgb(0xffb703), Hair::Tuft, Headwear::Goggles, Top::Wrap, Bottom::Jeans,
     false, true, true, false},
    // Broad-shouldered, a halo, a tunic and a cape.
    {"Halo", 0.47f, 0.34f, 0.38f, 0.27f, 0.19f, 0.09f, 0.095f, 0.19f, false,
     Rgb(0xe0ac69), Rgb(0xc9962e), Rgb(0xf8f9fa), Rgb(0xffc300), Rgb(0xf8f9fa), Rgb(0xffc300),
     Rgb(0xffd700), Hair::Short, Headwear::Halo, Top::Tunic, Bottom::Jeans,
     true, true, false, true},
};
// clang-format on

// A box whose top and bottom differ in width and depth: chests, skirts, coats, puffs. `bottom` is
// the middle of its bottom face.
void AddTaper(MeshData& m, glm::vec3 bottom, glm::vec2 lower, glm::vec2 upper, float height,
              glm::vec4 color) {
    // The bits of i choose the corner: 1 for +x, 2 for the top, 4 for +z. Corner 3, for example,
    // is right, top and back at -z, and takes its width and depth from upper. In lower and upper,
    // x is the width and y is the depth.
    glm::vec3 p[8];
    for (int i = 0; i < 8; ++i) {
        const glm::vec2 half = ((i & 2) ? upper : lower) * 0.5f;
        p[i] = bottom + glm::vec3((i & 1) ? half.x : -half.x, (i & 2) ? height : 0.0f,
                                  (i & 4) ? half.y : -half.y);
    }
    // Corner bits as in MeshData::AddBox: 1 = +x, 2 = top, 4 = +z.
    m.AddQuad(p[1], p[3], p[7], p[5], color);
    m.AddQuad(p[0], p[4], p[6], p[2], color);
    m.AddQuad(p[2], p[6], p[7], p[3], color);
    m.AddQuad(p[0], p[1], p[5], p[4], color);
    m.AddQuad(p[4], p[5], p[7], p[6], color);
    m.AddQuad(p[0], p[2], p[3], p[1], color);
}

// Heights above the ground, and for the paired joints the distance from the middle. The left and
// right limbs use the same values with the sign of side.
struct Joints {
    float hip, knee, neck, shoulder, elbow, headY;
    float hipX, shoulderX;
};

// For the first look, with a hip of 0.44 and a torso of 0.31, this gives the knee 0.22, the neck
// 0.75, the shoulder 0.715, the elbow 0.56 and the middle of the head 0.885. The head of 0.2 then
// ends at 0.985, which is the height of about one unit that a new row should also reach.
Joints JointsOf(const CharacterLook& l) {
    Joints j{};
    j.hip = l.hip;
    j.knee = l.hip * 0.5f;
    j.neck = l.hip + l.torso;
    j.shoulder = j.neck - 0.035f;
    j.elbow = j.shoulder - l.torso * 0.5f;
    j.headY = j.neck + 0.035f + l.head / 2;
    j.hipX = l.waist / 4 + 0.004f;
    // Half the chest plus half the arm puts the arm beside the body. The extra 0.004 leaves a thin
    // gap, so the two faces do not lie in one plane.
    j.shoulderX = l.shoulders / 2 + l.arm / 2 + 0.004f;
    return j;
}

void AddHair(MeshData& m, const CharacterLook& l, const Joints& j) {
    const float h = l.head, top = j.headY + h / 2, back = -h / 2;
    // A cap of hair over the crown and the back of the head, under any hat.
    m.AddBox({0, top - 0.025f, -0.01f}, {h + 0.02f, 0.06f, h + 0.01f}, l.hair);
    // This sheet covers the back of the head and stops short of the face. The styles below add to
    // it and to the crown piece, so Short needs nothing more.
    m.AddBox({0, j.headY + 0.01f, back - 0.008f}, {h + 0.02f, h * 0.8f, 0.03f}, l.hair);
    switch (l.hairStyle) {
        case Hair::Short:
            break;
        case Hair::Spikes:
            // Flames swept up and back.
            for (int i = 0; i < 5; ++i) {
                // Five cones from x = -0.07 to 0.07, with every second one taller and lighter. The
                // turn of -25 about x leans them back, and -x * 150 fans them outwards: the
                // leftmost turns by 10.5 degrees and the middle one not at all.
                const float x = -0.07f + 0.035f * static_cast<float>(i);
                const float tall = 0.11f + 0.04f * (i % 2 ? 1.0f : 0.0f);
                m.AddCone(
                    Place({x, top + tall / 2 - 0.01f, -0.02f - 0.01f * static_cast<float>(i % 2)},
                          {0.06f, tall, 0.07f}, {-25, 0, -x * 150}),
                    4, i % 2 ? Shade(l.hair, 1.15f) : l.hair);
            }
            break;
        case Hair::Ponytail:
            // Locks framing the face; tied high at the back, hanging to the shoulders.
            for (float x : {-1.0f, 1.0f})
                m.AddBox({x * (h / 2 + 0.008f), j.headY - 0.01f, -0.01f},
                         {0.025f, h * 0.8f, h * 0.8f}, l.hair);
            m.AddSphere(Place({0, top - 0.03f, back - 0.02f}, glm::vec3(0.07f)), 2, 6, l.hair);
            // The taper is built upwards from its bottom face, so the thin end comes first: 0.03
            // wide below the neck and 0.08 where it is tied.
            AddTaper(m, {0, j.neck - 0.02f, back - 0.06f}, {0.03f, 0.03f}, {0.08f, 0.06f},
                     top - j.neck - 0.02f, l.hair);
            break;
        case Hair::Puff:
            m.AddSphere(Place({0, top + 0.02f, -0.02f}, {h * 1.55f, h * 1.15f, h * 1.45f}), 4, 8,
                        l.hair);
            break;
        case Hair::Tuft:
            // A fringe swept to one side.
            m.AddWedge(Place({0.02f, top + 0.02f, 0.03f}, {h * 0.9f, 0.06f, h * 0.8f}, {0, 0, 12}),
                       l.hair);
            break;
    }
}

void AddHeadwear(MeshData& m, const CharacterLook& l, const Joints& j) {
    // The same top of the head as in AddHair, so hats and hair agree for any head size. Pieces
    // that enclose the crown are sized a little beyond the hair's h + 0.02, as the cap is with h +
    // 0.025 in width, to keep the hair from showing through.
    const float h = l.head, top = j.headY + h / 2;
    switch (l.headwear) {
        case Headwear::None:
            break;
        case Headwear::Cap:
            m.AddBox({0, top + 0.02f, -0.005f}, {h + 0.025f, 0.07f, h + 0.02f}, l.hat);
            m.AddBox({0, top - 0.005f, h / 2 + 0.055f}, {h * 0.9f, 0.02f, 0.12f}, l.hat);
            m.AddBox({0, top + 0.058f, 0}, {0.03f, 0.012f, 0.03f}, Shade(l.hat, 0.8f));
            break;
        case Headwear::Clip:
            m.AddOctahedron(Place({h / 2 + 0.005f, top - 0.04f, 0.02f}, glm::vec3(0.07f)), l.hat);
            break;
        case Headwear::WideBrim:
            m.AddCylinder(Place({0, top - 0.005f, 0}, {h * 2.0f, 0.02f, h * 2.0f}), kRound, l.hat);
            m.AddCylinder(Place({0, top + 0.045f, 0}, {h * 1.05f, 0.1f, h * 1.05f}), 8, l.hat);
            m.AddCylinder(Place({0, top + 0.01f, 0}, {h * 1.08f, 0.025f, h * 1.08f}), 8, l.trim);
            break;
        case Headwear::Headphones:
            m.AddBox({0, top + 0.045f, 0}, {h * 1.35f, 0.03f, 0.045f}, l.hat);
            for (float x : {-1.0f, 1.0f}) {
                m.AddBox({x * (h * 0.66f), top - 0.01f, 0}, {0.03f, 0.1f, 0.04f}, l.hat);
                m.AddCylinder(AlongX({x * (h / 2 + 0.05f), j.headY, 0}, 0.11f, 0.06f), 8, l.trim);
            }
            break;
        case Headwear::Beanie:
            m.AddSphere(Place({0, top - 0.01f, -0.005f}, {h + 0.04f, 0.17f, h + 0.04f}), 3, 8,
                        l.hat);
            m.AddCylinder(Place({0, top - 0.055f, -0.005f}, {h * 1.12f, 0.05f, h * 1.12f}), 8,
                          l.trim);
            m.AddSphere(Place({0, top + 0.09f, 0}, glm::vec3(0.075f)), 2, 6, l.trim);
            break;
        case Headwear::Goggles:
            m.AddBox({0, top - 0.035f, 0}, {h + 0.03f, 0.03f, h + 0.03f}, Rgb(0x343a40));
            for (float x : {-0.045f, 0.045f}) {
                m.AddCylinder(AlongZ({x, top - 0.03f, h / 2 + 0.02f}, 0.07f, 0.03f), 8, l.hat);
            }
            break;
        case Headwear::Halo:
            // A ring of gold floating over the head.
            for (int i = 0; i < 10; ++i) {
                const float a = 2 * kPi * static_cast<float>(i) / 10.0f;
                // Ten bars on a circle of radius 0.1, each turned by 90 degrees less its own angle
                // so that it follows the circle. The circle is about 0.063 long per bar and the
                // bars are 0.07, so they overlap and leave no gaps.
                m.AddBox(Place({0.1f * std::cos(a), top + 0.1f, 0.1f * std::sin(a)},
                               {0.07f, 0.022f, 0.025f}, {0, -glm::degrees(a) + 90.0f, 0}),
                         l.hat);
            }
            break;
    }
}

void BuildHead(MeshData& head, const CharacterLook& l, const Joints& j) {
    const float h = l.head;
    head.AddBox({0, j.neck + 0.02f, 0}, {0.07f, 0.06f, 0.07f}, l.skin);
    if (l.roundHead) {
        head.AddSphere(Place({0, j.headY, 0}, glm::vec3(h * 1.08f)), 4, 8, l.skin);
    } else {
        head.AddBox({0, j.headY, 0}, glm::vec3(h), l.skin);
    }
    // The eyes, brows and mouth must lie just in front of the head. A round head has a radius of
    // 0.54 of its size instead of half, so it needs the larger step: for a size of 0.2 the sphere
    // reaches 0.108 and the face lies at 0.11.
    const float face = h / 2 + (l.roundHead ? 0.01f : 0.004f);
    for (float x : {-0.045f, 0.045f}) {
        head.AddBox({x, j.headY + 0.015f, face}, {0.03f, 0.035f, 0.01f}, Rgb(0x1b1b1b));
        head.AddBox({x, j.headY + 0.045f, face - 0.002f}, {0.04f, 0.01f, 0.01f}, l.hair);
    }
    head.AddBox({0, j.headY - 0.045f, face - 0.002f}, {0.05f, 0.012f, 0.01f}, Shade(l.skin, 0.7f));
    AddHair(head, l, j);
    AddHeadwear(head, l, j);
}

// The clothes are layers around one chest shape, measured from its waist, shoulders and depth, so
// that they fit any build. The skirt, scarf and cape belong to this mesh too, and so they follow
// the torso's pose and not that of the legs or the head.
void BuildTorso(MeshData& t, const CharacterLook& l, const Joints& j) {
    const float w = l.waist, s = l.shoulders, d = l.depth;
    // The chest piece starts 0.04 above the hip joint, and taking that off here makes it end
    // exactly at the neck. The pelvis reaches 0.05 above the joint, so the two overlap by 0.01 and
    // show no seam.
    const float chest = j.neck - j.hip - 0.04f;
    // The pelvis in the trousers' colour, then the chest widening to the shoulders.
    t.AddBox({0, j.hip + 0.01f, 0}, {w + 0.01f, 0.08f, d * 0.95f}, l.bottom);
    AddTaper(t, {0, j.hip + 0.04f, 0}, {w, d * 0.95f}, {s, d}, chest, l.top);
    switch (l.topStyle) {
        case Top::Hoodie:
            // The hood lying on the back, a pocket in front.
            t.AddBox({0, j.neck - 0.03f, -d / 2 - 0.03f}, {s * 0.6f, 0.1f, 0.06f},
                     Shade(l.top, 0.85f));
            t.AddBox({0, j.hip + 0.1f, d / 2 + 0.006f}, {w * 0.7f, 0.08f, 0.012f},
                     Shade(l.top, 0.85f));
            t.AddBox({0, j.neck - 0.08f, d / 2 + 0.008f}, {0.05f, 0.08f, 0.01f}, l.trim);
            break;
        case Top::Vest:
            // A racing number on the chest.
            t.AddBox({0, j.hip + chest * 0.6f, d / 2 + 0.006f}, {s * 0.55f, 0.1f, 0.012f}, l.trim);
            t.AddBox({0, j.hip + chest * 0.6f, d / 2 + 0.012f}, {0.03f, 0.07f, 0.01f},
                     Rgb(0x1f1f1f));
            break;
        case Top::Blouse:
            t.AddBox({0, j.neck - 0.01f, 0}, {s * 0.7f, 0.03f, d + 0.01f}, l.trim);
            break;
        case Top::Poncho:
            // Falls from the neck over the shoulders to below the hips, striped at its hem.
            AddTaper(t, {0, j.hip - 0.07f, 0}, {s + 0.2f, d + 0.08f}, {s * 0.55f, d * 0.8f},
                     j.neck - j.hip + 0.06f, l.top);
            AddTaper(t, {0, j.hip - 0.075f, 0}, {s + 0.205f, d + 0.085f}, {s + 0.16f, d + 0.07f},
                     0.04f, l.trim);
            break;
        case Top::Puffer:
            // Padded bands, each bulging past the one above.
            for (int i = 0; i < 3; ++i) {
                // The chest is split into three equal bands counted from the bottom. Each is 0.01
                // lower than its third, which leaves the groove of the quilting, and the bulge
                // shrinks from 0.05 to 0.03 going up.
                const float y = j.hip + 0.03f + chest * static_cast<float>(i) / 3.0f;
                const float bulge = 0.05f - 0.01f * static_cast<float>(i);
                AddTaper(t, {0, y, 0}, {w + bulge, d + bulge}, {w + bulge + 0.02f, d + bulge},
                         chest / 3 - 0.01f, Shade(l.top, i % 2 ? 0.92f : 1.0f));
            }
            break;
        case Top::Wrap:
            // A sash from one shoulder to the other hip.
            t.AddBox(Place({0, j.hip + chest * 0.5f, d / 2 + 0.005f}, {0.05f, chest * 1.1f, 0.012f},
                           {0, 0, 30}),
                     l.trim);
            t.AddBox(Place({0, j.hip + chest * 0.5f, -d / 2 - 0.005f},
                           {0.05f, chest * 1.1f, 0.012f}, {0, 0, -30}),
                     l.trim);
            break;
        case Top::Tunic:
            // Long to mid-thigh, with a gold belt.
            AddTaper(t, {0, j.hip - 0.1f, 0}, {w + 0.09f, d + 0.04f}, {w + 0.02f, d + 0.01f}, 0.15f,
                     l.top);
            t.AddBox({0, j.hip + 0.05f, 0}, {w + 0.04f, 0.035f, d + 0.02f}, l.trim);
            break;
    }
    if (l.bottomStyle == Bottom::Skirt) {
        // Hung 0.13 below the hip joint and ending 0.05 above it, over the pelvis. The flare
        // leaves room for the thighs, which are separate meshes that turn under it.
        AddTaper(t, {0, j.hip - 0.13f, 0}, {w + 0.18f, d + 0.14f}, {w + 0.02f, d + 0.01f}, 0.18f,
                 l.bottom);
    }
    if (l.scarf) {
        t.AddBox({0, j.neck - 0.015f, 0}, {s * 0.62f, 0.05f, d + 0.03f}, l.trim);
        // Its end hangs down the back, streaming out behind on the longest.
        const float tail = l.hip > 0.5f ? 0.3f : 0.16f;
        t.AddBox(Place({0.05f, j.neck - tail / 2, -d / 2 - 0.04f - (tail > 0.2f ? 0.05f : 0.0f)},
                       {0.06f, tail, 0.02f}, {tail > 0.2f ? 25.0f : 5.0f, 0, 0}),
                 l.trim);
    }
    if (l.cape) {
        // The cape reaches from just below the knee joint up to the shoulder, a thin sheet behind
        // the torso that is wider at its hem.
        AddTaper(t, {0, j.knee - 0.02f, -d / 2 - 0.035f}, {s + 0.12f, 0.02f}, {s, 0.02f},
                 j.shoulder - j.knee + 0.02f, Rgb(0x7b2cbf));
        t.AddBox({0, j.neck - 0.01f, 0}, {s * 0.75f, 0.035f, d + 0.02f}, l.trim);
    }
}

// One arm: the upper arm hangs from the shoulder, the forearm and hand from the elbow.
void BuildArm(CharacterModel::Part& upper, CharacterModel::Part& fore, const CharacterLook& l,
              const Joints& j, float side) {
    // Side is -1 for the left arm and 1 for the right. The meshes are made where they are in the
    // standing figure, not around their own origin, and so the pivot has to be the joint's place
    // in those same coordinates.
    const float x = side * j.shoulderX, a = l.arm;
    const bool puffy = l.topStyle == Top::Puffer;
    const glm::vec4 sleeve = l.topStyle == Top::Vest ? l.skin : l.top;
    upper.pivot = {x, j.shoulder, 0};
    // The extra 0.01 carries the upper arm past the elbow, which hides the crack that would open
    // when the forearm bends.
    const float upperLen = j.shoulder - j.elbow + 0.01f;
    upper.mesh.AddBox({x, j.shoulder - upperLen / 2, 0},
                      glm::vec3(a * (puffy ? 1.25f : 1.0f), upperLen, a * (puffy ? 1.25f : 1.0f)),
                      sleeve);
    if (l.cape || l.topStyle == Top::Poncho) {
        // Shoulder pieces that stick out past the arm.
        upper.mesh.AddBox({x + side * 0.006f, j.shoulder - 0.025f, 0},
                          {a + 0.03f, 0.05f, a + 0.03f},
                          l.topStyle == Top::Poncho ? l.top : l.trim);
    }
    fore.pivot = {x, j.elbow, 0};
    const float foreLen = l.torso * 0.42f;
    // The two halves take their colour from different fields: the vest bares the upper arm, and
    // longSleeves decides about the forearm. A blouse without long sleeves so gives a covered
    // upper arm and a bare forearm.
    const glm::vec4 forearm = l.longSleeves ? l.top : l.skin;
    fore.mesh.AddBox({x, j.elbow - foreLen / 2, 0},
                     glm::vec3(a * (puffy ? 1.2f : 0.92f), foreLen, a * (puffy ? 1.2f : 0.92f)),
                     forearm);
    if (l.longSleeves)
        fore.mesh.AddBox({x, j.elbow - foreLen + 0.01f, 0}, {a + 0.008f, 0.025f, a + 0.008f},
                         l.trim);
    // Mittens on the padded one, hands on the rest.
    const float hand = a * (puffy ? 1.15f : 0.95f);
    // The hand starts 0.002 above the end of the forearm, a small overlap that joins the two, and
    // it is part of the forearm's mesh, so it has no joint of its own.
    fore.mesh.AddBox({x, j.elbow - foreLen - 0.028f, 0.005f}, {hand, 0.06f, hand * 1.05f},
                     puffy ? l.trim : l.skin);
}

// One leg: the thigh hangs from the hip, the shin and foot from the knee.
void BuildLeg(CharacterModel::Part& thigh, CharacterModel::Part& shin, CharacterModel& c,
              const CharacterLook& l, const Joints& j, float side) {
    const float x = side * j.hipX;
    const bool baggy = l.bottomStyle == Bottom::Baggy;
    const float g = l.leg * (baggy ? 1.4f : 1.0f);
    // Keeps a thick leg from growing wider than half the hips, with some more allowed for baggy
    // trousers. For the first look the leg's own 0.095 is below the limit of 0.125 and is used as
    // it is.
    const float wide = std::min(g, l.waist / 2 - 0.01f + (baggy ? 0.04f : 0.0f));
    thigh.pivot = {x, j.hip, 0};
    const float thighLen = j.hip - j.knee + 0.01f;
    const bool bareThigh = l.bottomStyle == Bottom::Skirt || l.bottomStyle == Bottom::Shorts;
    if (l.bottomStyle == Bottom::Shorts) {
        // Cloth covers the upper 60 per cent of the thigh and the thinner skin piece starts at
        // about half, so its top is hidden inside the shorts.
        thigh.mesh.AddBox({x, j.hip - thighLen * 0.3f, 0},
                          {wide + 0.01f, thighLen * 0.6f, g * 1.2f}, l.bottom);
        thigh.mesh.AddBox({x, j.hip - thighLen * 0.75f, 0},
                          {wide * 0.85f, thighLen * 0.52f, g * 1.0f}, l.skin);
    } else {
        thigh.mesh.AddBox({x, j.hip - thighLen / 2, 0}, {wide, thighLen, g * 1.15f},
                          bareThigh ? l.skin : l.bottom);
    }
    shin.pivot = {x, j.knee, 0};
    const float ankle = 0.07f;
    // Measured from the knee to 0.01 below the ankle, so the shin ends inside the foot. For the
    // first look, with the knee at 0.22, that is 0.16.
    const float shinLen = j.knee - ankle + 0.01f;
    const glm::vec4 lower = bareThigh ? l.skin : l.bottom;
    shin.mesh.AddBox({x, j.knee - shinLen / 2, 0},
                     {wide * (baggy ? 1.08f : 0.9f), shinLen, g * (baggy ? 1.2f : 1.05f)}, lower);
    if (l.boots) {
        // A slightly larger box around the lowest 60 per cent of the shin. The trousers stay
        // underneath, so their colour shows above the boot.
        shin.mesh.AddBox({x, ankle + shinLen * 0.3f, 0.005f},
                         {wide + 0.015f, shinLen * 0.6f, g * 1.1f + 0.015f}, l.shoes);
    } else if (l.bottomStyle == Bottom::Shorts) {
        shin.mesh.AddBox({x, ankle + 0.03f, 0}, {wide * 0.95f, 0.06f, g * 1.08f}, l.trim);
    }
    const float footLen = g * 1.15f + 0.085f, footW = wide + 0.012f;
    // The foot is moved 0.03 forward of the leg, so more of it lies before the ankle than behind.
    // Its underside is at y = 0, where the figure stands.
    shin.mesh.AddBox({x, ankle / 2, 0.03f}, {footW, ankle, footLen}, l.shoes);
    shin.mesh.AddBox({x, 0.008f, 0.03f}, {footW + 0.004f, 0.016f, footLen + 0.004f},
                     l.boots ? Shade(l.shoes, 0.6f) : Rgb(0xf4f4f4));
    // Entries 0 and 1 are the left heel and toe, 2 and 3 the right ones. They are the two ends of
    // the foot box at ground height in the standing figure, so they must follow a change to the
    // foot's length or its shift.
    const std::size_t heel = side < 0 ? 0 : 2;
    c.soles[heel] = {x, 0.0f, 0.03f - footLen / 2};
    c.soles[heel + 1] = {x, 0.0f, 0.03f + footLen / 2};
}
}  // namespace

// The count must be at least 1, because callers take a variant modulo it, and at most
// kCharacterCount, which is the width of the table in NaturalBounds. Variants past the count wrap
// round instead of failing.
int VariantCount(MeshKind kind) noexcept {
    switch (kind) {
        case MeshKind::Character:
            return kCharacterCount;
        case MeshKind::Scenery:
            return 4;
        case MeshKind::TrainRed:
        case MeshKind::TrainGreen:
        case MeshKind::SlantTrain:
        case MeshKind::BarricadeSmall:
        case MeshKind::BarricadeLarge:
            return 2;  // the second is the high-contrast look
        default:
            return 1;
    }
}

namespace {

// Variants wrap first, so the cases below see a value in range: for scenery -1 becomes 3, the
// trees, and 4 becomes 0, the ground field. For trains and barricades variant 1 turns the
// high-contrast look on. MeshKind::Count leaves the mesh empty.
MeshData BuildNaturalMesh(MeshKind kind, int variant) {
    const int count = VariantCount(kind);
    variant = ((variant % count) + count) % count;
    MeshData m;
    switch (kind) {
        case MeshKind::Character: {
            // A standing, unposed character in one piece (previews, the selection menu).
            CharacterModel c = BuildCharacter(variant);
            // The parts are modelled in place, so joining them needs no movement and the identity
            // matrix is enough.
            for (auto& part : c.parts) m.Append(part.mesh, glm::mat4(1.0f));
            break;
        }
        case MeshKind::TrainRed:
            m = Train(Rgb(0xd83a2e), Rgb(0xf4f1de), variant == 1);
            break;
        case MeshKind::TrainGreen:
            m = Train(Rgb(0x2f9e44), Rgb(0xffd166), variant == 1);
            break;
        case MeshKind::SlantTrain:
            m = SlantTrain(variant == 1);
            break;
        case MeshKind::BarricadeSmall:
            m = Barricade(false, variant == 1);
            break;
        case MeshKind::BarricadeLarge:
            m = Barricade(true, variant == 1);
            break;
        case MeshKind::Coin:
            m = Coin();
            break;
        case MeshKind::CoinGroup:
            m = CoinGroup();
            break;
        case MeshKind::PickupMagnet:
        // The pickup and the magnet on the runner share one shape; their rows in the look table
        // set them apart.
        case MeshKind::Magnet:
            m = MagnetShape();
            break;
        case MeshKind::PickupJetpack:
            m = JetpackShape(false);
            break;
        case MeshKind::Jetpack:
            m = JetpackShape(true);
            break;
        case MeshKind::PickupMultiplier:
            m = Multiplier();
            break;
        case MeshKind::PickupInverso:
            m = Inverso();
            break;
        case MeshKind::PickupJump:
            m = JumpShoes();
            break;
        case MeshKind::Gem:
            m = Gem();
            break;
        case MeshKind::Hoverboard:
            m = Hoverboard();
            break;
        case MeshKind::TrackSegment:
            m = TrackSegment();
            break;
        case MeshKind::Scenery:
            m = variant == 0   ? GroundField()
                : variant == 1 ? Buildings()
                : variant == 2 ? PolesAndFence()
                               : Trees();
            break;
        case MeshKind::Burst:
            m.AddBox(glm::mat4(1.0f), Rgb(0xffffff));
            break;
        case MeshKind::MultiplierSparkles:
            m.AddOctahedron(glm::mat4(1.0f), Rgb(0xffffff));
            break;
        case MeshKind::Cloud:
            m = Cloud();
            break;
        case MeshKind::SignalLamp:
            m = SignalLamp();
            break;
        case MeshKind::Fan:
            m = Fan();
            break;
        case MeshKind::Count:
            break;
    }
    return m;
}

}  // namespace

// Fitting to the unit cube drops the real size, so whoever places a mesh in its natural measure
// needs NaturalBounds for the same kind and variant.
MeshData BuildMesh(MeshKind kind, int variant) {
    MeshData m = BuildNaturalMesh(kind, variant);
    // Characters keep their one-unit height with the feet at the origin.
    if (kind != MeshKind::Character) m.FitToUnitCube();
    return m;
}

// Row copies this answer into the look table. The kinds listed are the obstacles and the things to
// pick up; a new kind has no far look until it is named here.
bool HasFarMesh(MeshKind kind) noexcept {
    switch (kind) {
        case MeshKind::TrainRed:
        case MeshKind::TrainGreen:
        case MeshKind::SlantTrain:
        case MeshKind::BarricadeSmall:
        case MeshKind::BarricadeLarge:
        case MeshKind::Coin:
        case MeshKind::CoinGroup:
        case MeshKind::PickupMagnet:
        case MeshKind::PickupJetpack:
        case MeshKind::PickupMultiplier:
        case MeshKind::PickupInverso:
        case MeshKind::PickupJump:
        case MeshKind::Gem:
            return true;
        default:
            return false;
    }
}

// The box is made from the fitted mesh, so it takes the same place and size as the near one and
// the two can be exchanged under one transform. HasFarMesh is not consulted here.
MeshData BuildFarMesh(MeshKind kind, int variant) {
    return render::FarBox(BuildMesh(kind, variant));
}

Bounds NaturalBounds(MeshKind kind, int variant) {
    constexpr std::size_t kKinds = static_cast<std::size_t>(MeshKind::Count);
    // The first call builds every kind and variant once to measure it, which makes that call
    // costly; later ones are lookups. Cells past a kind's variant count keep their default value
    // and are not reached, since the index below is wrapped by that same count.
    static const auto sizes = [] {
        std::array<std::array<Bounds, kCharacterCount>, kKinds> table{};
        for (std::size_t k = 0; k < kKinds; ++k) {
            const auto kind = static_cast<MeshKind>(k);
            for (int v = 0; v < VariantCount(kind); ++v) {
                table[k][static_cast<std::size_t>(v)] = BuildNaturalMesh(kind, v).bounds();
            }
        }
        return table;
    }();
    const auto k = static_cast<std::size_t>(kind);
    // Has to come before the table is indexed. Count and values beyond it get the bounds of a unit
    // cube around the origin.
    if (k >= kKinds) return {glm::vec3(-0.5f), glm::vec3(0.5f)};
    const int count = VariantCount(kind);
    return sizes[k][static_cast<std::size_t>(((variant % count) + count) % count)];
}

// Works from one row of kLooks: the joints are derived first, since the part builders below place
// their pieces by them. The result holds a mesh and a pivot for each part, the four sole points
// written by BuildLeg, and the name, a view of a literal.
CharacterModel BuildCharacter(int variant) {
    variant = ((variant % kCharacterCount) + kCharacterCount) % kCharacterCount;
    const CharacterLook& l = kLooks[variant];
    const Joints j = JointsOf(l);
    CharacterModel c;
    c.name = l.name;
    auto part = [&c](BodyPart p) -> CharacterModel::Part& {
        return c.parts[static_cast<std::size_t>(p)];
    };
    // The torso turns about the hips and the head about the neck. The limbs' pivots are set inside
    // BuildArm and BuildLeg, next to the pieces that hang from them.
    part(BodyPart::Torso).pivot = {0, j.hip, 0};
    BuildTorso(part(BodyPart::Torso).mesh, l, j);
    part(BodyPart::Head).pivot = {0, j.neck, 0};
    BuildHead(part(BodyPart::Head).mesh, l, j);
    BuildArm(part(BodyPart::ArmLeft), part(BodyPart::ForearmLeft), l, j, -1.0f);
    BuildArm(part(BodyPart::ArmRight), part(BodyPart::ForearmRight), l, j, 1.0f);
    BuildLeg(part(BodyPart::LegLeft), part(BodyPart::ShinLeft), c, l, j, -1.0f);
    BuildLeg(part(BodyPart::LegRight), part(BodyPart::ShinRight), c, l, j, 1.0f);
    // Measured last, when the meshes are complete; a piece added to a part after this loop would
    // lie outside its stored bounds.
    for (std::size_t i = 0; i < kBodyPartCount; ++i) c.bounds[i] = c.parts[i].mesh.bounds();
    return c;
}

}  // namespace dl::looks
