#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "looks/meshes.hpp"
#include "support/mesh_checks.hpp"

namespace dl::looks {
namespace {

using render::Vertex;

using test::SignedVolume;

using test::ExpectNormalsFollowWinding;

TEST(Meshes, EveryKindFillsTheUnitCubeWithOutwardNormals) {
    for (int k = 0; k < static_cast<int>(MeshKind::Count); ++k) {
        const auto kind = static_cast<MeshKind>(k);
        if (kind == MeshKind::Character) continue;
        for (int v = 0; v < VariantCount(kind); ++v) {
            const std::string what = std::string(ToString(kind)) + " variant " + std::to_string(v);
            const MeshData m = BuildMesh(kind, v);
            ASSERT_GT(m.triangleCount(), 0u) << what;
            const Bounds b = m.bounds();
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(b.min[axis], -0.5f, 1e-4f) << what << " axis " << axis;
                EXPECT_NEAR(b.max[axis], 0.5f, 1e-4f) << what << " axis " << axis;
            }
            ExpectNormalsFollowWinding(m, what);
            EXPECT_GT(SignedVolume(m), 0.0f) << what;
        }
    }
}

TEST(Meshes, NaturalBoundsKeepTheModelsProportions) {
    // Scaling the unit mesh by the natural size gives back the model as built.
    const Bounds train = NaturalBounds(MeshKind::TrainRed);
    EXPECT_GT(train.size().z, 4 * train.size().x) << "a car is long and narrow";
    const Bounds segment = NaturalBounds(MeshKind::TrackSegment);
    EXPECT_GT(segment.size().x, 10 * segment.size().y) << "a track tile is flat";
    for (int v = 0; v < VariantCount(MeshKind::Scenery); ++v) {
        EXPECT_GT(NaturalBounds(MeshKind::Scenery, v).size().z, 1.0f)
            << "a scenery strip repeats along z";
    }
}

TEST(Characters, EightDistinctFiguresStandingOneUnitTall) {
    std::set<std::tuple<long, long, long, long>> looks;
    for (int v = 0; v < kCharacterCount; ++v) {
        const CharacterModel c = BuildCharacter(v);
        MeshData whole;
        glm::vec3 colourSum{0};
        for (const auto& part : c.parts) {
            ASSERT_GT(part.mesh.triangleCount(), 0u) << c.name;
            whole.Append(part.mesh, glm::mat4(1.0f));
            ExpectNormalsFollowWinding(part.mesh, std::string(c.name));
        }
        for (const Vertex& vert : whole.vertices) colourSum += glm::vec3(vert.color);
        const Bounds b = whole.bounds();
        EXPECT_NEAR(b.min.y, 0.0f, 0.01f) << c.name << " stands on the ground";
        EXPECT_GT(b.max.y, 0.95f) << c.name;
        EXPECT_LT(b.max.y, 1.25f) << c.name;
        // The soles are at the bottom of the feet.
        for (const glm::vec3& sole : c.soles) EXPECT_EQ(sole.y, 0.0f) << c.name;
        EXPECT_LT(c.soles[0].z, c.soles[1].z) << c.name << " heel behind the toe";
        EXPECT_LT(b.size().x, 0.8f) << c.name;
        looks.insert({std::lround(b.size().x * 1000), std::lround(b.max.y * 1000),
                      std::lround(colourSum.r * 10), std::lround(colourSum.b * 10)});
        // Limbs hang from their joints, so a turn swings them instead of tearing them off.
        for (BodyPart limb : {BodyPart::ArmLeft, BodyPart::ArmRight, BodyPart::LegLeft,
                              BodyPart::LegRight, BodyPart::ForearmLeft, BodyPart::ForearmRight,
                              BodyPart::ShinLeft, BodyPart::ShinRight}) {
            const auto& part = c.parts[static_cast<std::size_t>(limb)];
            EXPECT_NEAR(part.mesh.bounds().max.y, part.pivot.y, 0.02f)
                << c.name << " limb " << static_cast<int>(limb);
        }
        EXPECT_LT(c.parts[static_cast<std::size_t>(BodyPart::LegLeft)].pivot.x, 0.0f)
            << c.name << " left is -x";
    }
    EXPECT_EQ(looks.size(), static_cast<std::size_t>(kCharacterCount));
    // Variants wrap around rather than fail.
    EXPECT_EQ(BuildCharacter(kCharacterCount).name, BuildCharacter(0).name);
    EXPECT_EQ(BuildCharacter(-1).name, BuildCharacter(kCharacterCount - 1).name);
}

// Where a figure standing covers the picture from the front (x, y) or the side (z, y): a grid of
// cells 0.015 units across, each set when a triangle covers its middle.
std::vector<bool> Silhouette(const CharacterModel& c, bool side) {
    constexpr int kW = 60, kH = 84;
    constexpr float kCell = 0.015f;
    std::vector<bool> cells(kW * kH, false);
    for (const auto& part : c.parts) {
        const MeshData& m = part.mesh;
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            glm::vec2 q[3];
            for (int k = 0; k < 3; ++k) {
                const glm::vec3 p = m.vertices[m.indices[i + k]].position;
                q[k] = {side ? p.z : p.x, p.y};
            }
            const float area =
                (q[1].x - q[0].x) * (q[2].y - q[0].y) - (q[2].x - q[0].x) * (q[1].y - q[0].y);
            if (std::abs(area) < 1e-9f) continue;
            const glm::vec2 lo = glm::min(q[0], glm::min(q[1], q[2]));
            const glm::vec2 hi = glm::max(q[0], glm::max(q[1], q[2]));
            const float left = kW * kCell / 2;
            for (int y = std::max(0, static_cast<int>(lo.y / kCell));
                 y <= std::min(kH - 1, static_cast<int>(hi.y / kCell)); ++y) {
                for (int x = std::max(0, static_cast<int>((lo.x + left) / kCell));
                     x <= std::min(kW - 1, static_cast<int>((hi.x + left) / kCell)); ++x) {
                    const glm::vec2 at{(static_cast<float>(x) + 0.5f) * kCell - left,
                                       (static_cast<float>(y) + 0.5f) * kCell};
                    auto inside = [&](glm::vec2 a, glm::vec2 b) {
                        return ((b.x - a.x) * (at.y - a.y) - (at.x - a.x) * (b.y - a.y)) * area >=
                               0;
                    };
                    if (inside(q[0], q[1]) && inside(q[1], q[2]) && inside(q[2], q[0]))
                        cells[static_cast<std::size_t>(y * kW + x)] = true;
                }
            }
        }
    }
    return cells;
}

// The eight differ in shape, not only in colour: seen from the front or from the side, any two
// outlines differ over a good part of what they cover, and their builds (legs, shoulders, head)
// differ too.
TEST(Characters, TheEightSilhouettesDifferInShape) {
    std::vector<std::vector<bool>> front, side;
    std::vector<glm::vec3> builds;
    for (int v = 0; v < kCharacterCount; ++v) {
        const CharacterModel c = BuildCharacter(v);
        front.push_back(Silhouette(c, false));
        side.push_back(Silhouette(c, true));
        builds.push_back({c.parts[static_cast<std::size_t>(BodyPart::LegLeft)].pivot.y,
                          c.parts[static_cast<std::size_t>(BodyPart::ArmRight)].pivot.x * 2,
                          c.bounds[static_cast<std::size_t>(BodyPart::Head)].size().y});
    }
    // The share of what either covers that only one does.
    auto differ = [](const std::vector<bool>& a, const std::vector<bool>& b) {
        int both = 0, either = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            both += a[i] && b[i];
            either += a[i] || b[i];
        }
        return 1.0f - static_cast<float>(both) / static_cast<float>(std::max(either, 1));
    };
    for (std::size_t a = 0; a < front.size(); ++a) {
        for (std::size_t b = a + 1; b < front.size(); ++b) {
            const std::string pair = std::string(BuildCharacter(static_cast<int>(a)).name) +
                                     " and " +
                                     std::string(BuildCharacter(static_cast<int>(b)).name);
            const float outline = std::max(differ(front[a], front[b]), differ(side[a], side[b]));
            EXPECT_GT(outline, 0.15f) << pair;
            const glm::vec3 d = glm::abs(builds[a] - builds[b]);
            EXPECT_GT(std::max({d.x, d.y, d.z}), 0.015f) << pair;
        }
    }
}

}  // namespace
// A far look is one box over the near mesh's bounds, in the colour covering most of it.
TEST(Meshes, FarLooksAreOneBoxInTheMainColour) {
    for (MeshKind kind : {MeshKind::TrainRed, MeshKind::Coin, MeshKind::BarricadeLarge}) {
        SCOPED_TRACE(std::string(ToString(kind)));
        ASSERT_TRUE(HasFarMesh(kind));
        const MeshData near = BuildMesh(kind), far = BuildFarMesh(kind);
        EXPECT_EQ(far.indices.size(), 36u);
        const Bounds a = near.bounds(), b = far.bounds();
        EXPECT_NEAR(glm::distance(a.min, b.min), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(a.max, b.max), 0.0f, 1e-5f);
        // Its colour is one the near mesh uses.
        const glm::vec4 c = far.vertices.front().color;
        EXPECT_TRUE(std::any_of(near.vertices.begin(), near.vertices.end(),
                                [&](const Vertex& v) { return v.color == c; }));
    }
    EXPECT_FALSE(HasFarMesh(MeshKind::Character));
    EXPECT_FALSE(HasFarMesh(MeshKind::Scenery));
}

// Nothing of the ground field lies under the track (|x| < 7.5 in world units), which covers it:
// it would only be drawn to be hidden.
TEST(Meshes, TheGroundLeavesTheTrackBedOpen) {
    const MeshData ground = BuildMesh(MeshKind::Scenery, 0);
    const Bounds natural = NaturalBounds(MeshKind::Scenery, 0);
    const float width = natural.max.x - natural.min.x, middle = (natural.max.x + natural.min.x) / 2;
    ASSERT_GT(width, 15.0f);
    for (std::size_t i = 0; i + 2 < ground.indices.size(); i += 3) {
        float x = 0.0f;
        for (int k = 0; k < 3; ++k) x += ground.vertices[ground.indices[i + k]].position.x / 3.0f;
        EXPECT_GE(std::abs(x * width + middle), 7.5f - 1e-3f) << "a face under the track";
    }
}

}  // namespace dl::looks
