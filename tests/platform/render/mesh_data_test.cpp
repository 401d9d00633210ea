/*
 * Checks that the solids MeshData can add are closed, face outward and enclose the volume that
 * geometry predicts. Each shape goes through the same three tests: signed volume, edge matching in
 * Watertight, and agreement of the normals with the winding. A last test mirrors a box through
 * Append, where the surface would turn inside out if the winding were kept as it is.
 */
#include "platform/render/mesh_data.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "support/mesh_checks.hpp"

namespace dl::render {
namespace {

constexpr float kPi = 3.14159265f;

using test::SignedVolume;

// Every edge of a closed surface is used once in each direction.
bool Watertight(const MeshData& m) {
    // Rounds positions to 1/10000, so that vertices repeated at one corner for different normals
    // count as the same point.
    auto key = [](glm::vec3 p) {
        return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f),
                               std::lround(p.z * 1e4f));
    };
    std::map<std::pair<decltype(key({})), decltype(key({}))>, int> edges;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        for (int e = 0; e < 3; ++e) {
            const auto a = key(m.vertices[m.indices[i + e]].position);
            const auto b = key(m.vertices[m.indices[i + (e + 1) % 3]].position);
            // Each directed edge adds 1 to itself and takes 1 from its reverse, so both end at 0
            // when two neighbouring triangles run along it in opposite directions. A hole or a
            // flipped triangle leaves something else.
            ++edges[{a, b}];
            --edges[{b, a}];
        }
    }
    for (auto& [e, n] : edges) {
        if (n != 0) return false;
    }
    return true;
}

using test::ExpectNormalsFollowWinding;

TEST(Primitives, AreClosedOutwardShapesOfTheRightVolume) {
    struct Case {
        const char* name;
        void (*add)(MeshData&);
        float volume;
        float tolerance;
    };
    // The shapes are of unit size: a cone of radius 0.5 and height 1 holds pi * 0.25 / 3 = pi /
    // 12.
    const Case cases[] = {
        {"box", [](MeshData& m) { m.AddBox(glm::mat4(1.0f), glm::vec4(1)); }, 1.0f, 1e-4f},
        // A prism of 64 sides is within 0.2% of the cylinder.
        {"cylinder", [](MeshData& m) { m.AddCylinder(glm::mat4(1.0f), 64, glm::vec4(1)); }, kPi / 4,
         3e-3f},
        {"cone", [](MeshData& m) { m.AddCone(glm::mat4(1.0f), 64, glm::vec4(1)); }, kPi / 12,
         2e-3f},
        {"wedge", [](MeshData& m) { m.AddWedge(glm::mat4(1.0f), glm::vec4(1)); }, 0.5f, 1e-4f},
        {"sphere", [](MeshData& m) { m.AddSphere(glm::mat4(1.0f), 32, 64, glm::vec4(1)); }, kPi / 6,
         6e-3f},
        {"octahedron", [](MeshData& m) { m.AddOctahedron(glm::mat4(1.0f), glm::vec4(1)); },
         1.0f / 6, 1e-4f},
        // Scaled by 2 x 3 x 4 and turned: the volume scales by 24.
        {"placed box",
         [](MeshData& m) {
             m.AddBox(Place({5, 1, -2}, {2, 3, 4}, {30, 45, 10}), glm::vec4(1));
         },
         24.0f, 1e-3f},
    };
    for (const Case& c : cases) {
        MeshData m;
        c.add(m);
        EXPECT_NEAR(SignedVolume(m), c.volume, c.volume * c.tolerance + 1e-5f) << c.name;
        EXPECT_TRUE(Watertight(m)) << c.name;
        ExpectNormalsFollowWinding(m, c.name);
    }
}

TEST(Primitives, AppendUnderAMirrorKeepsTheSurfaceOutward) {
    MeshData box;
    box.AddBox(glm::mat4(1.0f), glm::vec4(1));
    MeshData m;
    // The matrix has determinant -2, so without turning the triangles round the signed volume
    // would be -2.
    m.Append(box, glm::scale(glm::mat4(1.0f), {-1.0f, 2.0f, 1.0f}));
    EXPECT_NEAR(SignedVolume(m), 2.0f, 1e-4f);
    ExpectNormalsFollowWinding(m, "mirrored box");
}

}  // namespace
}  // namespace dl::render
