#pragma once
// What a game hands the renderer to draw, at start-up: its meshes by MeshId (how each is built,
// its far look, its shadow, its motion), the pose rules of its posed models and its named
// sprites. The renderer knows none of them by name. It builds every mesh once when it is handed
// the table; as it draws, it reads the table's plain fields and calls a posed model's rules once
// per animator and once per posed renderer a frame.
#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <string_view>

#include "platform/render/mesh_data.hpp"
#include "platform/render/ui_geometry.hpp"

namespace dl {
class Animator;
}

namespace dl::render {

// The order the 3D pass draws in, front to back roughly: posed models and what stands on the
// track first, then the track, the scenery and last the ground, which most of the rest covers;
// the contact shadows after everything.
enum class DrawLayer : std::uint8_t { Posed, Items, Scenery, Track, Ground, Shadows };

// What the renderer keeps of a posed model's animation between frames, one per animator: a
// trivially copyable state of the rules' own, laid out in these bytes (PoseRules::Start).
struct PoseMemory {
    alignas(16) std::array<std::byte, 256> bytes{};
};

// What the renderer knows of a posed model each frame besides its animator (its rules make of
// it what they will).
struct PoseInputs {
    bool placed = false;       // false: nothing known of where it is (a still model)
    glm::dvec3 position{0.0};  // its feet in the world, with the floating origin's shift added back
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // its turn in the world
    float height = 1.0f;         // world units per model unit: speeds are taken in heights a second
    bool reducedMotion = false;  // the player's comfort setting
};

// How a posed model moves. A posed model stands one unit tall with its feet at the origin and is
// scaled uniformly by its renderer's size.y; it is drawn as its parts, each under its own matrix.
class PoseRules {
  public:
    virtual ~PoseRules() = default;
    [[nodiscard]] virtual int PartCount() const noexcept = 0;
    // A part of the model's `variant` in model space; asked once per part when the table is
    // handed over.
    [[nodiscard]] virtual MeshData BuildPart(int variant, int part) const = 0;
    // The state before the first frame.
    virtual void Start(PoseMemory& memory) const = 0;
    // Once a frame per animator, however many renderers share it: reads (and may consume) the
    // animator's parameters and moves on by `dt` seconds of game time.
    virtual void Advance(PoseMemory& memory, Animator& animator, float dt,
                         const PoseInputs& inputs) const = 0;
    // Each part's transform in model space, PartCount() of them, for the pose `memory` holds.
    virtual void PartMatrices(const PoseMemory& memory, int variant,
                              std::span<glm::mat4> out) const = 0;
};

// Contact shadows (ShadowShape, mesh_data.hpp) are round, or a rounded box that lies on the
// table's floor under its caster whatever the caster stands on.
// What falls on a caster's top: nothing, a flat roof, or one rising from the ground at its back
// (-z) to its top at its front.
enum class Roof : std::uint8_t { None, Flat, Slanted };
// A mesh drawn as particles: a burst flying apart once, or sparkles rising around it in a loop.
enum class Particles : std::uint8_t { None, Burst, Sparkles };

struct MeshLook {
    std::string_view name;
    int variants = 1;  // a renderer's `variant` is taken modulo this
    // A variant, filling the unit cube centred on the origin (so that a renderer's size is the
    // size it is drawn at). A posed model's is the model standing in one piece.
    MeshData (*build)(int variant) = nullptr;
    DrawLayer layer = DrawLayer::Items;
    // Where variants lie on layers of their own (the ground under a strip of scenery); null: all
    // on `layer`.
    DrawLayer (*variantLayer)(int variant) = nullptr;
    // Far ahead (past kFarDistance) drawn as one box in the colour that covers most of it.
    bool far = false;
    // How dark the contact shadow is at its darkest; 0 casts none.
    float shadow = 0.0f;
    ShadowShape shadowShape = ShadowShape::Round;
    Roof roof = Roof::None;
    // Turned about y by this many radians a second of game time, in the picture only.
    float spin = 0.0f;
    // Bobbing up and down by this share of its height, three radians of phase a second.
    float bob = 0.0f;
    Particles particles = Particles::None;
    // Set for a posed model: drawn as its parts, posed by these rules.
    const PoseRules* pose = nullptr;
};

struct LookTable {
    std::span<const MeshLook> meshes;  // indexed by MeshId::value
    SpriteBuilder sprites = nullptr;   // the named sprites beyond the plain shapes; may be null
    // Where a shadow falls that has no roof under it (the track bed).
    float floor = 0.0f;
};

// Beyond this distance ahead a look with a far look takes it.
inline constexpr float kFarDistance = 120.0f;

}  // namespace dl::render
