#include "looks/sprites.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>

#include "looks/meshes.hpp"

namespace dl::looks {

using render::Disc;
using render::Fan;
using render::Rect;
using render::Ring;
using render::ShapeTriangle;

namespace {

constexpr float kPi = 3.14159265358979f;

// A flat figure of a character in its own colours: legs, body, arms, head and headwear.
struct Figure {
    float torsoWidth = 0.3f;
    glm::vec4 legs{1.0f}, torso{1.0f}, arms{1.0f}, skin{1.0f}, hat{1.0f};
};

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
    return figures[static_cast<std::size_t>(((variant % kCharacterCount) + kCharacterCount) %
                                            kCharacterCount)];
}

void CharacterFigure(int variant, glm::vec2 size, std::vector<ShapeTriangle>& out) {
    const Figure& f = FigureOf(variant);
    // The model stands one unit tall: its 0..1 height goes onto the box, centred.
    const float unit = std::min(size.y * 0.95f, size.x * 1.6f);
    auto at = [&](float x, float y) { return glm::vec2(x * unit, (y - 0.5f) * unit); };
    const float tw = f.torsoWidth;
    Rect(at(-tw / 4, 0.23f), glm::vec2(tw / 2 - 0.02f, 0.45f) * unit, f.legs, out);
    Rect(at(tw / 4, 0.23f), glm::vec2(tw / 2 - 0.02f, 0.45f) * unit, f.legs, out);
    Rect(at(0, 0.605f), glm::vec2(tw, 0.31f) * unit, f.torso, out);
    Rect(at(-tw / 2 - 0.05f, 0.6f), glm::vec2(0.08f, 0.3f) * unit, f.arms, out);
    Rect(at(tw / 2 + 0.05f, 0.6f), glm::vec2(0.08f, 0.3f) * unit, f.arms, out);
    Disc(at(0, 0.88f), glm::vec2(0.11f) * unit, 16, f.skin, out);
    Rect(at(0, 0.99f), glm::vec2(0.22f, 0.06f) * unit, f.hat, out);
}

}  // namespace

constexpr std::string_view kSprites[] = {
    "coin",    "gem",        "pause",   "play", "star",       "score",     "best", "bar",  "magnet",
    "jetpack", "multiplier", "inverso", "jump", "hoverboard", "character", "gift", "check"};

bool IsKnownSprite(std::string_view s) noexcept {
    if (render::IsPlainShape(s)) return true;
    for (std::string_view k : kSprites) {
        if (s == k) return true;
    }
    // "character0" ... "character7": one figure per character.
    return s.size() == 10 && s.substr(0, 9) == "character" && s[9] >= '0' && s[9] <= '7';
}

bool BuildSprite(std::string_view sprite, glm::vec2 size, std::vector<ShapeTriangle>& out) {
    out.clear();
    const glm::vec2 h = size * 0.5f;
    const glm::vec4 plain{1.0f};
    if (sprite == "coin") {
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
            const float a = kPi / 2 + 2 * kPi * static_cast<float>(i) / 10.0f;
            rim[i] = (i % 2 ? 0.45f : 1.0f) * h * glm::vec2(std::cos(a), std::sin(a));
        }
        for (int i = 0; i < 10; ++i) out.push_back({{0, 0}, rim[i], rim[(i + 1) % 10], plain});
    } else if (sprite == "score") {
        Disc({0, 0}, h, 24, {0.2f, 0.7f, 0.95f, 1.0f}, out);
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
        for (ShapeTriangle& t : out) t.tint = {0.35f, 0.95f, 0.45f, 1.0f};
    } else if (sprite == "magnet") {
        const glm::vec4 red{0.9f, 0.22f, 0.22f, 1.0f}, tip{0.85f, 0.87f, 0.9f, 1.0f};
        Rect({-h.x * 0.55f, h.y * 0.15f}, {size.x * 0.3f, size.y * 0.5f}, red, out);
        Rect({h.x * 0.55f, h.y * 0.15f}, {size.x * 0.3f, size.y * 0.5f}, red, out);
        Rect({-h.x * 0.55f, h.y * 0.72f}, {size.x * 0.3f, size.y * 0.22f}, tip, out);
        Rect({h.x * 0.55f, h.y * 0.72f}, {size.x * 0.3f, size.y * 0.22f}, tip, out);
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
        for (float x : {-0.42f, 0.42f}) {
            Rect({h.x * x, h.y * 0.2f}, {size.x * 0.36f, size.y * 0.7f}, tank, out);
            out.push_back({{h.x * (x - 0.15f), -h.y * 0.45f},
                           {h.x * (x + 0.15f), -h.y * 0.45f},
                           {h.x * x, -h.y},
                           flame});
        }
    } else if (sprite == "multiplier") {
        BuildSprite("star", size, out);
        for (ShapeTriangle& t : out) t.tint = {0.6f, 0.35f, 0.9f, 1.0f};
        std::vector<ShapeTriangle> inner;
        BuildSprite("star", size * 0.5f, inner);
        for (ShapeTriangle& t : inner) out.push_back({t.a, t.b, t.c, {1.0f, 0.82f, 0.25f, 1.0f}});
    } else if (sprite == "inverso") {
        const glm::vec4 orange{1.0f, 0.55f, 0.1f, 1.0f}, blue{0.1f, 0.6f, 1.0f, 1.0f};
        Rect({h.x * 0.15f, h.y * 0.4f}, {size.x * 0.6f, size.y * 0.2f}, orange, out);
        out.push_back(
            {{-h.x, h.y * 0.4f}, {-h.x * 0.4f, h.y * 0.05f}, {-h.x * 0.4f, h.y * 0.75f}, orange});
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
        const glm::vec2 t{0, h.y * 0.14f};
        out.push_back({a, b, b + t, plain});
        out.push_back({a, b + t, a + t, plain});
        out.push_back({b, c, c + t, plain});
        out.push_back({b, c + t, b + t, plain});
    } else if (sprite.substr(0, 9) == "character") {
        const int variant = sprite.size() == 10 ? sprite[9] - '0' : 0;
        CharacterFigure(variant, size, out);
    } else {
        return false;
    }
    return true;
}

}  // namespace dl::looks
