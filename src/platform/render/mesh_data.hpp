#pragma once
// Low-poly geometry on the CPU: flat-shaded primitives appended under a transform, with a colour
// per vertex. Everything the renderer draws is made of these; nothing here touches GL, so the
// builders can be tested without a display.
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace dl::render {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 color{1.0f};
};

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    [[nodiscard]] glm::vec3 size() const noexcept { return max - min; }
};

// Triangles wind counter-clockwise seen from outside, so (b - a) x (c - a) points outwards.
class MeshData {
  public:
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    // A box: the unit cube [-0.5, 0.5]^3 under `m`.
    void AddBox(const glm::mat4& m, glm::vec4 color);
    // A box given by centre and size, axis-aligned.
    void AddBox(glm::vec3 centre, glm::vec3 size, glm::vec4 color);
    // A cylinder along y, radius 0.5 and height 1 centred on the origin, under `m`; flat sides.
    void AddCylinder(const glm::mat4& m, int segments, glm::vec4 color);
    // A cone along y: base radius 0.5 at y = -0.5, apex at y = 0.5.
    void AddCone(const glm::mat4& m, int segments, glm::vec4 color);
    // A wedge: the unit cube with its top sloping from y = -0.5 at z = -0.5 up to y = 0.5 at z =
    // 0.5.
    void AddWedge(const glm::mat4& m, glm::vec4 color);
    // A low sphere of radius 0.5 (latitude rings x longitude segments), flat shaded.
    void AddSphere(const glm::mat4& m, int rings, int segments, glm::vec4 color);
    // An octahedron of radius 0.5 (gems, sparkles).
    void AddOctahedron(const glm::mat4& m, glm::vec4 color);
    // A flat triangle (both faces are not drawn: the normal follows the winding).
    void AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 color);
    void AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 color);
    void Append(const MeshData& other, const glm::mat4& m);

    [[nodiscard]] Bounds bounds() const;
    [[nodiscard]] std::size_t triangleCount() const noexcept { return indices.size() / 3; }
    // Scales and moves the mesh so that its bounds become the unit cube centred on the origin.
    void FitToUnitCube();
};

// The far look of a mesh: one box over its bounds in the colour that covers most of its area
// (twelve triangles instead of hundreds).
[[nodiscard]] MeshData FarBox(const MeshData& near);

// Soft contact shadows' patches, see look_table.hpp.
enum class ShadowShape : std::uint8_t { Round, Box, Count };
// A dark patch, opaque in its middle and fading to nothing at its edge (the vertices' alpha), one
// unit across in x and z, flat at y = 0 and facing up.
[[nodiscard]] MeshData ShadowPatch(ShadowShape shape);

// Shorthands for the builders.
[[nodiscard]] glm::mat4 Place(glm::vec3 centre, glm::vec3 size);
[[nodiscard]] glm::mat4 Place(glm::vec3 centre, glm::vec3 size, glm::vec3 eulerDegrees);
[[nodiscard]] glm::vec4 Rgb(int hex, float alpha = 1.0f);

}  // namespace dl::render
