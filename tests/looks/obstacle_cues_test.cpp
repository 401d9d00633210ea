// The obstacles' high-contrast looks as a player with a colour-vision deficiency sees them: the
// palette and the drawn fronts are put through the Machado, Oliveira and Fernandes (2009)
// simulations of protanopia, deuteranopia and tritanopia (full severity, on linear RGB). Each cue
// keeps a strong contrast between its body and its pattern, the three bodies stay far apart in
// colour, and the fronts differ in their light-and-dark pattern alone.
#include "looks/obstacle_cues.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <string>
#include <vector>

#include "looks/meshes.hpp"

namespace dl::looks {
namespace {

using render::Rgb;
using render::Vertex;

struct Vision {
    const char* name;
    glm::mat3 simulate;  // linear RGB in, linear RGB out
};

// The matrices row by row as published; glm is column-major.
glm::mat3 Rows(std::array<float, 9> r) {
    return glm::transpose(glm::mat3(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]));
}

const std::array<Vision, 4> kVisions{{
    {"typical", glm::mat3(1.0f)},
    {"protanopia", Rows({0.152286f, 1.052583f, -0.204868f, 0.114503f, 0.786281f, 0.099216f,
                         -0.003882f, -0.048116f, 1.051998f})},
    {"deuteranopia", Rows({0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f, 0.047413f,
                           -0.011820f, 0.042940f, 0.968881f})},
    {"tritanopia", Rows({1.255528f, -0.076749f, -0.178779f, -0.078411f, 0.930809f, 0.147602f,
                         0.004733f, 0.691367f, 0.303900f})},
}};

float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

glm::vec3 LinearOf(int hex) {
    return {Linear(static_cast<float>((hex >> 16) & 255) / 255.0f),
            Linear(static_cast<float>((hex >> 8) & 255) / 255.0f),
            Linear(static_cast<float>(hex & 255) / 255.0f)};
}

glm::vec3 Seen(const Vision& v, glm::vec3 linear) {
    return glm::clamp(v.simulate * linear, glm::vec3(0.0f), glm::vec3(1.0f));
}

float Luminance(glm::vec3 linear) { return glm::dot(linear, glm::vec3(0.2126f, 0.7152f, 0.0722f)); }

// WCAG's contrast ratio of two linear colours.
float Contrast(glm::vec3 a, glm::vec3 b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// CIE L*a*b* (D65) of a linear colour, for the 1976 colour difference.
glm::vec3 Lab(glm::vec3 rgb) {
    const glm::mat3 toXyz =
        Rows({0.4124f, 0.3576f, 0.1805f, 0.2126f, 0.7152f, 0.0722f, 0.0193f, 0.1192f, 0.9505f});
    const glm::vec3 xyz = toXyz * rgb / glm::vec3(0.9505f, 1.0f, 1.089f);
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
    return {116.0f * f(xyz.y) - 16.0f, 500.0f * (f(xyz.x) - f(xyz.y)),
            200.0f * (f(xyz.y) - f(xyz.z))};
}

TEST(ObstacleCues, ThePaletteKeepsItsContrastAndItsDifferencesInEveryKindOfVision) {
    const std::array<std::pair<const char*, CueColours>, 3> cues{
        {{"jump", kJumpCue}, {"roll", kRollCue}, {"train", kTrainCue}}};
    for (const Vision& v : kVisions) {
        for (const auto& [name, c] : cues) {
            const float ratio = Contrast(Seen(v, LinearOf(c.body)), Seen(v, LinearOf(c.pattern)));
            RecordProperty(std::string(v.name) + "_" + name + "_contrast", std::to_string(ratio));
            EXPECT_GE(ratio, 4.5f) << name << " in " << v.name;
        }
        for (std::size_t i = 0; i < cues.size(); ++i) {
            for (std::size_t j = i + 1; j < cues.size(); ++j) {
                const float dE = glm::distance(Lab(Seen(v, LinearOf(cues[i].second.body))),
                                               Lab(Seen(v, LinearOf(cues[j].second.body))));
                EXPECT_GE(dE, 30.0f)
                    << cues[i].first << " and " << cues[j].first << " in " << v.name;
            }
        }
    }
}

// The front a runner sees (from -z), drawn flat: for each cell of a grid over the unit square,
// the colour of the nearest triangle there.
constexpr int kGrid = 48;
using Picture = std::vector<glm::vec3>;

Picture Front(const MeshData& m) {
    Picture colours(kGrid * kGrid, glm::vec3(0.0f));
    std::vector<float> depth(kGrid * kGrid, 1e9f);
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                     &c = m.vertices[m.indices[t + 2]];
        const glm::vec2 pa{a.position}, pb{b.position}, pc{c.position};
        const float area = (pb.x - pa.x) * (pc.y - pa.y) - (pc.x - pa.x) * (pb.y - pa.y);
        if (std::abs(area) < 1e-9f) continue;  // edge-on
        for (int y = 0; y < kGrid; ++y) {
            for (int x = 0; x < kGrid; ++x) {
                const glm::vec2 p{(static_cast<float>(x) + 0.5f) / kGrid - 0.5f,
                                  (static_cast<float>(y) + 0.5f) / kGrid - 0.5f};
                const float w0 = ((pb.x - p.x) * (pc.y - p.y) - (pc.x - p.x) * (pb.y - p.y)) / area;
                const float w1 = ((pc.x - p.x) * (pa.y - p.y) - (pa.x - p.x) * (pc.y - p.y)) / area;
                const float w2 = 1.0f - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                const float z = w0 * a.position.z + w1 * b.position.z + w2 * c.position.z;
                const std::size_t i = static_cast<std::size_t>(y * kGrid + x);
                if (z < depth[i]) {
                    depth[i] = z;
                    colours[i] = glm::vec3(a.color);
                }
            }
        }
    }
    return colours;
}

// Light and dark only: each cell against the picture's middle luminance, as seen in `v`.
std::vector<bool> LightAndDark(const Picture& p, const Vision& v) {
    std::vector<float> lum;
    float lo = 1.0f, hi = 0.0f;
    for (glm::vec3 c : p) {
        lum.push_back(Luminance(Seen(v, glm::vec3(Linear(c.r), Linear(c.g), Linear(c.b)))));
        lo = std::min(lo, lum.back());
        hi = std::max(hi, lum.back());
    }
    std::vector<bool> out;
    for (float l : lum) out.push_back(l > (lo + hi) / 2);
    return out;
}

float Differing(const std::vector<bool>& a, const std::vector<bool>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return static_cast<float>(n) / static_cast<float>(a.size());
}

TEST(ObstacleCues, TheFrontsDifferInLightAndDarkAloneInEveryKindOfVision) {
    const Picture small = Front(BuildMesh(MeshKind::BarricadeSmall, 1));
    const Picture large = Front(BuildMesh(MeshKind::BarricadeLarge, 1));
    const Picture train = Front(BuildMesh(MeshKind::TrainRed, 1));
    const Picture ramp = Front(BuildMesh(MeshKind::SlantTrain, 1));
    for (const Vision& v : kVisions) {
        const auto s = LightAndDark(small, v), l = LightAndDark(large, v),
                   t = LightAndDark(train, v), r = LightAndDark(ramp, v);
        EXPECT_GE(Differing(s, l), 0.15f) << "small and large barricade in " << v.name;
        EXPECT_GE(Differing(s, t), 0.15f) << "small barricade and train in " << v.name;
        EXPECT_GE(Differing(l, t), 0.15f) << "large barricade and train in " << v.name;
        EXPECT_GE(Differing(t, r), 0.15f) << "train and slanted train in " << v.name;
    }
}

TEST(ObstacleCues, EachCueLookHasTheSameSizeAsThePlainLookAndCarriesItsPattern) {
    struct Case {
        MeshKind kind;
        int pattern;
    };
    for (const Case& c : {Case{MeshKind::BarricadeSmall, kJumpCue.pattern},
                          Case{MeshKind::BarricadeLarge, kRollCue.pattern},
                          Case{MeshKind::TrainRed, kTrainCue.pattern},
                          Case{MeshKind::TrainGreen, kTrainCue.pattern},
                          Case{MeshKind::SlantTrain, kTrainCue.pattern}}) {
        ASSERT_EQ(VariantCount(c.kind), 2) << ToString(c.kind);
        const Bounds plain = NaturalBounds(c.kind, 0), cue = NaturalBounds(c.kind, 1);
        EXPECT_LT(glm::distance(plain.min, cue.min), 1e-4f) << ToString(c.kind);
        EXPECT_LT(glm::distance(plain.max, cue.max), 1e-4f) << ToString(c.kind);
        // The pattern shows on the front: a good part of it in the pattern's colour.
        const glm::vec3 mark{Rgb(c.pattern)};
        int cells = 0;
        for (glm::vec3 colour : Front(BuildMesh(c.kind, 1)))
            cells += glm::distance(colour, mark) < 1e-3f;
        EXPECT_GT(cells, kGrid * kGrid / 25) << ToString(c.kind);
    }
}

}  // namespace
}  // namespace dl::looks
