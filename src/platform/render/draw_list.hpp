#pragma once
// What the 3D pass draws this frame, worked out on the CPU: one item per mesh instance with its
// model matrix, tint and material, from the scene's live MeshRenderers and the main camera, each
// drawn as the game's look table says: posed models become their posed parts, spinning looks turn,
// long strips repeat only near the camera, and particle looks turn into their particles. The GL
// side only sorts, uploads and draws the list.
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <unordered_map>
#include <vector>

#include "platform/game_object.hpp"
#include "platform/material.hpp"
#include "platform/render/look_table.hpp"
#include "platform/visual.hpp"

namespace dl {
class Camera;
class Engine;
class Animator;
}  // namespace dl

namespace dl::render {

// Every mesh the renderer holds, with a fixed id: each look's variants, then the posed looks'
// parts, then the far looks, then the contact shadows' patches. Made once from the game's table.
class MeshCatalog {
  public:
    explicit MeshCatalog(const LookTable& looks);

    // The look a renderer's mesh names; null past the table.
    [[nodiscard]] const MeshLook* Look(MeshId mesh) const noexcept {
        return mesh.value < looks_.meshes.size() ? &looks_.meshes[mesh.value] : nullptr;
    }
    [[nodiscard]] const LookTable& looks() const noexcept { return looks_; }
    // Ids of a look's variant, of a posed look's part, of a far look (for a look that has one).
    // The mesh must be in the table.
    [[nodiscard]] std::uint32_t Id(MeshId mesh, int variant) const noexcept;
    [[nodiscard]] std::uint32_t Part(MeshId mesh, int variant, int part) const noexcept;
    [[nodiscard]] std::uint32_t Far(MeshId mesh, int variant) const noexcept;
    [[nodiscard]] std::uint32_t Shadow(ShadowShape shape) const noexcept;
    [[nodiscard]] std::uint32_t Count() const noexcept { return count_; }
    // The most parts a posed look has.
    [[nodiscard]] int MaxParts() const noexcept { return maxParts_; }
    // The layer an id is drawn on (see DrawLayer), as a number for sorting.
    [[nodiscard]] std::uint32_t Order(std::uint32_t id) const noexcept {
        return id < orders_.size() ? orders_[id] : 0u;
    }
    // The geometry of an id, built from the table (what the GL side uploads, once).
    [[nodiscard]] MeshData Build(std::uint32_t id) const;

  private:
    LookTable looks_;
    std::vector<std::uint32_t> first_;      // per look, the id of its variant 0
    std::vector<std::uint32_t> firstPart_;  // per look, the id of its variant 0's part 0
    std::uint32_t far_ = 0;                 // far looks: one id per look's variant
    std::uint32_t count_ = 0;
    int maxParts_ = 0;
    std::vector<std::uint8_t> orders_;
};

struct CameraView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    float farClip = 400.0f;
    // A developer's layout view (from above, from the side): the world is drawn unbent and
    // without haze, so that lanes and heights read true.
    bool flat = false;
};

// The camera as GL wants it. The scene is laid out as the game sees it (x right, y up, z ahead),
// and GL looks down -z, so the view flips z: winding seen on screen flips with it.
[[nodiscard]] CameraView ViewOf(const Camera& camera, float aspect);
// The same for a camera that is no scene object (the developers' free camera).
[[nodiscard]] CameraView ViewFrom(glm::vec3 position, glm::quat rotation, float fieldOfView,
                                  float nearClip, float farClip, float aspect);

struct DrawItem {
    std::uint32_t mesh = 0;
    std::uint32_t material = 0;  // index into DrawList::materials; 0 is "no material"
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    std::uint32_t order = 0;  // the renderer's draw order, see MeshCatalog::Order
    float depth = 0.0f;       // distance ahead of the camera, for drawing near things first
};

struct DrawList {
    std::vector<DrawItem> items;
    // Contact shadows, drawn blended over the ground after the items, with the caster's material
    // (so with its bend).
    std::vector<DrawItem> shadows;
    std::vector<const Material*> materials{nullptr};
    std::vector<float> bends{0.0f};  // each material's downward bend, _QOffset.y
    void Clear() {
        items.clear();
        shadows.clear();
        materials.assign(1, nullptr);
        bends.assign(1, 0.0f);
    }
};

// How far ahead (along z) something whose top is `top` high can still be seen from `eyeHeight`
// when the world bends down by `bend` (_QOffset.y < 0): past it the ground hides it. Infinite
// for a flat or upward bend.
[[nodiscard]] float HorizonReach(float bend, float eyeHeight, float top) noexcept;

// Effects' timing: a burst flies apart and is gone after this long; sparkles loop.
inline constexpr float kBurstSeconds = 0.9f;
inline constexpr int kBurstParticles = 24;
inline constexpr int kSparkleParticles = 12;

class DrawListBuilder {
  public:
    // Draws what `catalog` holds; the catalog must outlive the builder.
    explicit DrawListBuilder(const MeshCatalog& catalog);

    // Appends this frame's items. Animation and effects run on game time, so they stand still
    // while the game is paused.
    void Build(Engine& engine, const CameraView& camera, DrawList& out);

  private:
    struct PoseEntry {
        ObjectRef owner;
        const PoseRules* rules = nullptr;
        PoseMemory memory;
        bool seen = false;
    };
    struct EffectEntry {
        ObjectRef owner;
        double born = 0.0;  // game time when first drawn
        bool seen = false;
    };

    // What casts a contact shadow this frame, and the roofs it may fall on.
    struct Caster {
        glm::vec3 base{0.0f};    // the bottom of its bounds, at its middle
        glm::vec2 extent{1.0f};  // the patch's size along x and z
        float strength = 0.5f;
        ShadowShape shape = ShadowShape::Round;
        std::uint32_t material = 0;
    };
    struct RoofSpan {
        glm::vec2 min{0.0f}, max{0.0f};  // the footprint in x and z
        float top = 0.0f;
        bool slanted = false;  // rises from the ground at min z to `top` at max z
    };
    void AddShadows(DrawList& out);

    std::uint32_t MaterialIndex(DrawList& out, const MaterialPtr& material);
    void AddPosed(DrawList& out, const MeshRenderer& r, const MeshLook& look,
                  const glm::mat4& place, std::uint32_t material, float dt,
                  const PoseInputs& inputs);
    void AddEffect(DrawList& out, const MeshRenderer& r, const MeshLook& look,
                   const glm::mat4& world, std::uint32_t material);
    void AddTiles(DrawList& out, const MeshRenderer& r, const glm::mat4& world,
                  const CameraView& camera, std::uint32_t material);

    const MeshCatalog& catalog_;
    std::unordered_map<const Animator*, PoseEntry> poses_;
    std::vector<glm::mat4> parts_;  // a posed renderer's part matrices, reused
    std::unordered_map<const MeshRenderer*, EffectEntry> effects_;
    std::vector<Caster> casters_;
    std::vector<RoofSpan> roofs_;
    double gameTime_ = 0.0;
};

}  // namespace dl::render
