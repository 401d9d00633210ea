#pragma once
// What a scene object looks like: one of the meshes the game handed the renderer
// (render/look_table.hpp), tinted, sized and offset in the object's local frame. The renderer
// draws every live MeshRenderer; headless runs ignore them.
#include <concepts>
#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/component.hpp"
#include "platform/material.hpp"

namespace dl {

class Engine;

// A mesh by its place in the game's look table. The game's own list of meshes converts to it: a
// kind type opts in with a `MeshId MeshIdOf(Kind)` beside it (found by argument lookup), so that
// `renderer.mesh = SomeKind::Value` reads as it should.
struct MeshId {
    static constexpr std::uint16_t kNone = 0xffff;
    std::uint16_t value = kNone;  // kNone, or an id past the table, draws nothing

    constexpr MeshId() noexcept = default;
    constexpr explicit MeshId(std::uint16_t id) noexcept : value(id) {}
    template <class Kind>
    requires requires(Kind kind) {
        { MeshIdOf(kind) } -> std::same_as<MeshId>;
    }
    constexpr MeshId(Kind kind) noexcept : MeshId(MeshIdOf(kind)) {}  // NOLINT: meant implicit

    friend constexpr bool operator==(MeshId, MeshId) noexcept = default;
};

class MeshRenderer : public Component {
  public:
    // The draw list reads the live renderers from the engine's list of them.
    using RegisteredAs = MeshRenderer;

    MeshId mesh;
    int variant = 0;
    glm::vec4 color{1.0f};
    // The mesh's size in world units along x, y, z, before the object's scale.
    glm::vec3 size{1.0f};
    glm::vec3 offset{0.0f};
    // Shared with every renderer drawn alike; null draws with no bend.
    MaterialPtr sharedMaterial;
    // Above 0: the mesh is repeated along z every tileLength units over the length size.z, and
    // only the repeats near the camera are drawn (long grounds and scenery strips).
    float tileLength = 0.0f;
};

// How much the figures may move, from the player's comfort settings: their owner keeps it in the
// engine's context and the renderer poses every figure by it. With reduced motion the figures keep
// their poses and leave out what only moves them about (bounce, lean, squash, sway, somersault).
struct FigureMotion {
    explicit FigureMotion(Engine& /*engine*/) {}
    bool reduced = false;
};

}  // namespace dl
