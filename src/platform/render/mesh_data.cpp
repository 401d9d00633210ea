/*
 * Builds flat-shaded triangle meshes in memory. The solid builders lay out their corners in a unit
 * cube around the origin, carry them through the caller's matrix and hand them to AddTriangle or
 * AddQuad, which work out the normal from the moved corners and append to the shared vertex and
 * index lists. Append merges finished meshes, and FitToUnitCube rescales one in place from its
 * bounds. FarBox reduces a mesh to a single box, while ShadowPatch writes its vertices directly
 * because its colour varies within a triangle.
 */
#include "platform/render/mesh_data.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <utility>
#include <vector>

namespace dl::render {

namespace {

constexpr float kPi = 3.14159265358979f;

glm::vec3 Apply(const glm::mat4& m, glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

}  // namespace

void MeshData::AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 color) {
    // Taken from corners already transformed, so a stretched primitive needs no separate normal
    // correction. The length of this cross product is twice the triangle's area.
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // Degenerate slivers (a cone's apex, a squashed part) would give no usable normal.
    if (len < 1e-12f) return;
    n /= len;
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({a, n, color});
    vertices.push_back({b, n, color});
    vertices.push_back({c, n, color});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

// The corners go round the outline and are split along a-c. Both halves share four vertices and
// one normal, so the corners should lie in one plane.
void MeshData::AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 color) {
    glm::vec3 n = glm::cross(b - a, c - a);
    // When a, b and c lie on one line, for instance because a and b coincide, the half a-c-d still
    // gives the normal. If that is empty too, nothing is appended.
    if (glm::length(n) < 1e-12f) n = glm::cross(c - a, d - a);
    const float len = glm::length(n);
    if (len < 1e-12f) return;
    n /= len;
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({a, n, color});
    vertices.push_back({b, n, color});
    vertices.push_back({c, n, color});
    vertices.push_back({d, n, color});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// The winding is fixed for a matrix that does not mirror; a negative determinant would turn the
// faces inwards, and only Append compensates for that.
void MeshData::AddBox(const glm::mat4& m, glm::vec4 color) {
    glm::vec3 p[8];
    for (int i = 0; i < 8; ++i) {
        // Corner 5 (binary 101), for example, is (0.5, -0.5, 0.5) before the transform.
        p[i] = Apply(m, {(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    }
    // Corner index bits: 1 = +x, 2 = +y, 4 = +z; each face counter-clockwise from outside.
    AddQuad(p[1], p[3], p[7], p[5], color);  // +x
    AddQuad(p[0], p[4], p[6], p[2], color);  // -x
    AddQuad(p[2], p[6], p[7], p[3], color);  // +y
    AddQuad(p[0], p[1], p[5], p[4], color);  // -y
    AddQuad(p[4], p[5], p[7], p[6], color);  // +z
    AddQuad(p[0], p[2], p[3], p[1], color);  // -z
}

void MeshData::AddBox(glm::vec3 centre, glm::vec3 size, glm::vec4 color) {
    AddBox(Place(centre, size), color);
}

void MeshData::AddCylinder(const glm::mat4& m, int segments, glm::vec4 color) {
    // Fewer than three sides enclose no volume, so smaller counts, zero and negatives included,
    // become 3.
    segments = std::max(segments, 3);
    const glm::vec3 top = Apply(m, {0, 0.5f, 0}), bottom = Apply(m, {0, -0.5f, 0});
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        // The minus on z makes growing angles run from +x towards -z, counter-clockwise seen from
        // above. The face orders below depend on it.
        const glm::vec3 d0{0.5f * std::cos(a0), 0, -0.5f * std::sin(a0)};
        const glm::vec3 d1{0.5f * std::cos(a1), 0, -0.5f * std::sin(a1)};
        const glm::vec3 b0 = Apply(m, d0 + glm::vec3(0, -0.5f, 0)),
                        b1 = Apply(m, d1 + glm::vec3(0, -0.5f, 0));
        const glm::vec3 t0 = Apply(m, d0 + glm::vec3(0, 0.5f, 0)),
                        t1 = Apply(m, d1 + glm::vec3(0, 0.5f, 0));
        AddQuad(b0, b1, t1, t0, color);
        AddTriangle(top, t0, t1, color);
        // Seen from below the rim runs the other way, hence b1 before b0.
        AddTriangle(bottom, b1, b0, color);
    }
}

void MeshData::AddCone(const glm::mat4& m, int segments, glm::vec4 color) {
    segments = std::max(segments, 3);
    const glm::vec3 apex = Apply(m, {0, 0.5f, 0}), bottom = Apply(m, {0, -0.5f, 0});
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const glm::vec3 b0 = Apply(m, {0.5f * std::cos(a0), -0.5f, -0.5f * std::sin(a0)});
        const glm::vec3 b1 = Apply(m, {0.5f * std::cos(a1), -0.5f, -0.5f * std::sin(a1)});
        // The sides meet in the apex, so one triangle per segment is enough; the apex is stored
        // again for each, with that side's own normal.
        AddTriangle(b0, b1, apex, color);
        AddTriangle(bottom, b1, b0, color);
    }
}

void MeshData::AddWedge(const glm::mat4& m, glm::vec4 color) {
    // Six corners suffice: the slope comes down to the bottom edge a-b, so there is no face at -z.
    const glm::vec3 a = Apply(m, {-0.5f, -0.5f, -0.5f}), b = Apply(m, {0.5f, -0.5f, -0.5f});
    const glm::vec3 c = Apply(m, {-0.5f, -0.5f, 0.5f}), d = Apply(m, {0.5f, -0.5f, 0.5f});
    const glm::vec3 e = Apply(m, {-0.5f, 0.5f, 0.5f}), f = Apply(m, {0.5f, 0.5f, 0.5f});
    AddQuad(a, b, d, c, color);   // bottom: seen from below
    AddQuad(a, e, f, b, color);   // the slope
    AddQuad(c, d, f, e, color);   // the back wall at +z
    AddTriangle(a, c, e, color);  // -x side
    AddTriangle(b, f, d, color);  // +x side
}

void MeshData::AddSphere(const glm::mat4& m, int rings, int segments, glm::vec4 color) {
    // With one ring, both ends of a strip would be poles and the sphere would have no body.
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    auto at = [&](int r, int s) {
        // r runs from the top pole (0) to the bottom pole (rings); s = segments comes round to the
        // first meridian again.
        const float lat = kPi * static_cast<float>(r) / static_cast<float>(rings);
        const float lon = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        return Apply(m, {0.5f * std::sin(lat) * std::cos(lon), 0.5f * std::cos(lat),
                         -0.5f * std::sin(lat) * std::sin(lon)});
    };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const glm::vec3 a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
            // At the top a and d are both the pole, in the last ring b and c are, so one triangle
            // replaces the quad. With 4 rings and 6 segments that makes 6 + 12 + 12 + 6 = 36
            // triangles.
            if (r == 0) {
                AddTriangle(a, b, c, color);
            } else if (r == rings - 1) {
                AddTriangle(a, b, d, color);
            } else {
                AddQuad(a, b, c, d, color);
            }
        }
    }
}

void MeshData::AddOctahedron(const glm::mat4& m, glm::vec4 color) {
    const glm::vec3 top = Apply(m, {0, 0.5f, 0}), bottom = Apply(m, {0, -0.5f, 0});
    // Counter-clockwise seen from above: +x, -z, -x, +z.
    const glm::vec3 ring[4] = {Apply(m, {0.5f, 0, 0}), Apply(m, {0, 0, -0.5f}),
                               Apply(m, {-0.5f, 0, 0}), Apply(m, {0, 0, 0.5f})};
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 a = ring[i], b = ring[(i + 1) % 4];
        AddTriangle(a, b, top, color);
        AddTriangle(b, a, bottom, color);
    }
}

// `other` must be a different mesh, since the loop reads its vertices while this one's list grows.
// The matrix must be invertible, or the normals come out unusable.
void MeshData::Append(const MeshData& other, const glm::mat4& m) {
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(m));
    // A mirroring transform turns the winding inside out; swap two corners to keep it outward.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
    // Taken before the vertices are added: the other mesh's indices count from its own 0, so
    // behind a box of 24 vertices its index 0 becomes 24.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (const Vertex& v : other.vertices) {
        vertices.push_back(
            {Apply(m, v.position), glm::normalize(normalMatrix * v.normal), v.color});
    }
    for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        const std::uint32_t a = other.indices[i], b = other.indices[i + 1],
                            c = other.indices[i + 2];
        if (mirrored) {
            indices.insert(indices.end(), {base + a, base + c, base + b});
        } else {
            indices.insert(indices.end(), {base + a, base + b, base + c});
        }
    }
}

Bounds MeshData::bounds() const {
    // An empty mesh gets zero bounds rather than the inverted extremes the search starts from.
    if (vertices.empty()) return {};
    Bounds b{glm::vec3(std::numeric_limits<float>::max()),
             glm::vec3(std::numeric_limits<float>::lowest())};
    for (const Vertex& v : vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

void MeshData::FitToUnitCube() {
    const Bounds b = bounds();
    // A flat mesh has no extent along one axis; the floor avoids dividing by zero, and its
    // vertices land at 0 there.
    const glm::vec3 size = glm::max(b.size(), glm::vec3(1e-6f));
    const glm::vec3 centre = (b.min + b.max) * 0.5f;
    const glm::vec3 scale = 1.0f / size;
    // Non-uniform scaling bends normals: they follow the inverse transpose, i.e. divide by scale.
    for (Vertex& v : vertices) {
        // In a mesh reaching from x = 1 to x = 5, the vertex at 5 becomes (5 - 3) * 0.25 = 0.5.
        v.position = (v.position - centre) * scale;
        v.normal = glm::normalize(v.normal / scale);
    }
}

glm::mat4 Place(glm::vec3 centre, glm::vec3 size) {
    return glm::scale(glm::translate(glm::mat4(1.0f), centre), size);
}

glm::mat4 Place(glm::vec3 centre, glm::vec3 size, glm::vec3 eulerDegrees) {
    // Scaled first, then turned, then moved, so `size` is measured along the shape's own axes.
    // GLM's quaternion from Euler angles turns about x, then y, then z.
    const glm::quat q(glm::radians(eulerDegrees));
    return glm::translate(glm::mat4(1.0f), centre) * glm::mat4_cast(q) *
           glm::scale(glm::mat4(1.0f), size);
}

glm::vec4 Rgb(int hex, float alpha) {
    // Red is in bits 16 to 23, green in 8 to 15, blue in 0 to 7: 0xFF8000 gives (1, 0.502, 0).
    // Higher bits are ignored.
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f,
            static_cast<float>((hex >> 8) & 0xff) / 255.0f, static_cast<float>(hex & 0xff) / 255.0f,
            alpha};
}

MeshData FarBox(const MeshData& near) {
    // The colour with the largest area.
    std::vector<std::pair<glm::vec4, float>> areas;
    for (std::size_t i = 0; i + 2 < near.indices.size(); i += 3) {
        const Vertex& a = near.vertices[near.indices[i]];
        const glm::vec3 ab = near.vertices[near.indices[i + 1]].position - a.position;
        const glm::vec3 ac = near.vertices[near.indices[i + 2]].position - a.position;
        const float area = 0.5f * glm::length(glm::cross(ab, ac));
        // Colours are compared exactly, so two nearly equal shades are counted apart. The first
        // corner's colour stands for the whole triangle.
        auto it = std::find_if(areas.begin(), areas.end(),
                               [&](const auto& e) { return e.first == a.color; });
        if (it == areas.end())
            areas.emplace_back(a.color, area);
        else
            it->second += area;
    }
    glm::vec4 color{1.0f};
    // Below any area, so the first colour replaces the default white even if its area is 0. On a
    // tie the colour met first stays.
    float most = -1.0f;
    for (const auto& [c, area] : areas) {
        if (area > most) {
            most = area;
            color = c;
        }
    }
    // An empty mesh has zero bounds, and AddBox then appends nothing, so its far look is empty
    // too.
    const Bounds b = near.bounds();
    MeshData far;
    far.AddBox((b.min + b.max) * 0.5f, b.max - b.min, color);
    return far;
}

MeshData ShadowPatch(ShadowShape shape) {
    MeshData m;
    const glm::vec4 dark{0.0f, 0.0f, 0.0f, 1.0f}, clear{0.0f, 0.0f, 0.0f, 0.0f};
    // A core and a ring around it: the core's rim is opaque, the ring's outer rim clear, so the
    // edge fades over the ring's width.
    constexpr int kSegments = 20;
    // The outer rim lies at 0.5, so the fade is 0.1 wide for the box and 0.18 for the round patch.
    const float core = shape == ShadowShape::Box ? 0.4f : 0.32f;
    auto rim = [&](int i, float out) {
        // This angle runs from +x towards +z, clockwise seen from above; `add` puts the winding
        // right.
        const float a = 6.28318530718f * static_cast<float>(i) / kSegments;
        const glm::vec2 d{std::cos(a), std::sin(a)};
        if (shape == ShadowShape::Round) return glm::vec3(d.x * out, 0.0f, d.y * out);
        // A box with rounded corners: a superellipse.
        auto squash = [](float v) { return std::copysign(std::pow(std::abs(v), 1.0f / 3.0f), v); };
        // The cube root pushes diagonal points outwards: at 45 degrees and out = 0.5 both
        // coordinates are about 0.445, against 0.354 on the circle. It is taken of the absolute
        // value, with the sign put back, because pow gives NaN for a negative base here.
        return glm::vec3(squash(d.x) * out, 0.0f, squash(d.y) * out);
    };
    auto add = [&](glm::vec3 a, glm::vec4 ca, glm::vec3 b, glm::vec4 cb, glm::vec3 c,
                   glm::vec4 cc) {
        // Counter-clockwise seen from above, so that the normal points up.
        if (glm::cross(b - a, c - a).y < 0.0f) {
            std::swap(b, c);
            // The colours move with their corners, or the fade would end at the wrong one.
            std::swap(cb, cc);
        }
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        for (auto [p, col] : {std::pair{a, ca}, std::pair{b, cb}, std::pair{c, cc}})
            m.vertices.push_back({p, {0.0f, 1.0f, 0.0f}, col});
        for (std::uint32_t i = 0; i < 3; ++i) m.indices.push_back(base + i);
    };
    // Each step adds one core triangle and two for its piece of the ring, 60 in all.
    for (int i = 0; i < kSegments; ++i) {
        const glm::vec3 c0 = rim(i, core), c1 = rim(i + 1, core);
        const glm::vec3 o0 = rim(i, 0.5f), o1 = rim(i + 1, 0.5f);
        add({0, 0, 0}, dark, c0, dark, c1, dark);
        add(c0, dark, o0, clear, o1, clear);
        add(c0, dark, o1, clear, c1, dark);
    }
    return m;
}

}  // namespace dl::render
