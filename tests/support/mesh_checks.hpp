#pragma once
// Checks shared by the tests of meshes: the engine's primitives and the game's models alike.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>

#include "platform/render/mesh_data.hpp"

namespace dl::test {

// Volume enclosed by the triangles (divergence theorem): positive only when they wind outwards.
inline float SignedVolume(const render::MeshData& m) {
    double v = 0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::vec3 a = m.vertices[m.indices[i]].position,
                        b = m.vertices[m.indices[i + 1]].position,
                        c = m.vertices[m.indices[i + 2]].position;
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return static_cast<float>(v);
}

// Flat shading: each triangle's vertex normals are its face normal, which its winding gives.
inline void ExpectNormalsFollowWinding(const render::MeshData& m, const std::string& what) {
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const render::Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                             &c = m.vertices[m.indices[i + 2]];
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(face) < 1e-9f) continue;
        for (const render::Vertex* v : {&a, &b, &c}) {
            ASSERT_NEAR(glm::length(v->normal), 1.0f, 1e-3f) << what;
            ASSERT_GT(glm::dot(glm::normalize(face), v->normal), 0.99f)
                << what << " triangle " << i / 3;
        }
    }
}

}  // namespace dl::test
