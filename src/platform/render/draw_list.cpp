/*
 * Turns the live mesh renderers into flat lists of draw items, each with a mesh id, a material
 * index, a matrix and a colour, and shadow patches in a list of their own. MeshCatalog numbers the
 * meshes that a look table can ask for and builds the geometry behind an id; DrawListBuilder names
 * those ids in its items. Build walks the renderers, sends those it keeps down one path (tiles,
 * pose parts, particles or a single mesh) and notes shadow casters and roofs on the way. Shadows
 * come after the walk, since a roof may turn up later than the caster above it. Pose and effect
 * memories last from one build to the next.
 */
#include "platform/render/draw_list.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/engine.hpp"

namespace dl::render {

namespace {

constexpr float kTwoPi = 6.28318530718f;
// A strip never draws more repeats than this, however short its tiles.
constexpr int kMaxTiles = 160;

// Brings negative variants into [0, count) too: C++'s % keeps the sign, so -1 of 3 gives -1, and
// adding 3 before the second % gives 2. The count must be above zero, which Variants sees to.
int Wrap(int variant, int count) { return ((variant % count) + count) % count; }

// Scrambles an index into a repeatable number in [0, 1] taken from the low 16 bits. Having no
// state, it gives a particle the same direction, speed and shade in every frame.
float Hash01(int i) {
    unsigned x = static_cast<unsigned>(i) * 2654435761u + 0x9e3779b9u;
    x ^= x >> 15;
    x *= 0x2c1b3c6du;
    x ^= x >> 12;
    return static_cast<float>(x & 0xffffu) / 65535.0f;
}

// Applied right to left: scale, then rotation, then translation, so the scale acts along the
// object's own axes.
glm::mat4 WorldMatrix(const Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()) *
           glm::scale(glm::mat4(1.0f), t.lossyScale());
}

// Past this height above its floor a caster's shadow has faded out.
constexpr float kShadowFadeHeight = 9.0f;
// The patch sits this far above its floor; the polygon offset does the rest against the ground.
constexpr float kShadowLift = 0.03f;

std::uint8_t LayerNumber(DrawLayer layer) { return static_cast<std::uint8_t>(layer); }

// The look's fixed layer counts only when it has no function that picks one by variant.
DrawLayer LayerOf(const MeshLook& look, int variant) {
    return look.variantLayer ? look.variantLayer(variant) : look.layer;
}

// A look with no variants set counts as having one, so it still owns an id and Wrap has a divisor.
int Variants(const MeshLook& look) { return std::max(look.variants, 1); }

}  // namespace

// Lays the ids out in four blocks: whole meshes, pose parts, far versions, shadow shapes. Take
// looks of 2 and 3 variants, the second posed with 4 parts: whole meshes get 0 to 4, parts 5 to
// 16, far versions 17 to 21, and shadows start at 22. Id, Part, Far, Shadow and Build all rest on
// this arithmetic and must change with it.
MeshCatalog::MeshCatalog(const LookTable& looks) : looks_(looks) {
    const std::size_t n = looks_.meshes.size();
    first_.resize(n);
    firstPart_.resize(n);
    std::uint32_t next = 0;
    for (std::size_t k = 0; k < n; ++k) {
        first_[k] = next;
        next += static_cast<std::uint32_t>(Variants(looks_.meshes[k]));
    }
    const std::uint32_t variants = next;
    for (std::size_t k = 0; k < n; ++k) {
        const MeshLook& look = looks_.meshes[k];
        firstPart_[k] = next;
        // A look without a pose owns no part ids; its firstPart_ is merely where the next range
        // begins.
        if (!look.pose) continue;
        const int parts = look.pose->PartCount();
        maxParts_ = std::max(maxParts_, parts);
        next += static_cast<std::uint32_t>(Variants(look) * parts);
    }
    far_ = next;
    count_ = far_ + variants + static_cast<std::uint32_t>(ShadowShape::Count);

    orders_.assign(count_, LayerNumber(DrawLayer::Items));
    for (std::size_t k = 0; k < n; ++k) {
        const MeshLook& look = looks_.meshes[k];
        for (int v = 0; v < Variants(look); ++v) {
            const std::uint8_t layer = LayerNumber(LayerOf(look, v));
            orders_[first_[k] + static_cast<std::uint32_t>(v)] = layer;
            orders_[far_ + first_[k] + static_cast<std::uint32_t>(v)] = layer;
        }
        if (!look.pose) continue;
        // Parts go to the Posed layer whatever the look says; the look's whole-mesh ids keep its
        // own layer.
        const auto parts = static_cast<std::uint32_t>(Variants(look) * look.pose->PartCount());
        std::fill_n(orders_.begin() + firstPart_[k], parts, LayerNumber(DrawLayer::Posed));
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(ShadowShape::Count); ++s)
        orders_[count_ - static_cast<std::uint32_t>(ShadowShape::Count) + s] =
            LayerNumber(DrawLayer::Shadows);
}

// The variant wraps, so 5 of a look with 3 variants names variant 2. The mesh does not: it must be
// an index into the look table.
std::uint32_t MeshCatalog::Id(MeshId mesh, int variant) const noexcept {
    const MeshLook& look = looks_.meshes[mesh.value];
    return first_[mesh.value] + static_cast<std::uint32_t>(Wrap(variant, Variants(look)));
}

// Parts lie variant by variant: with 4 parts, part 2 of variant 1 is 1 * 4 + 2 = 6 past the look's
// first. The look must have a pose and the part must be below its PartCount; only the variant
// wraps.
std::uint32_t MeshCatalog::Part(MeshId mesh, int variant, int part) const noexcept {
    const MeshLook& look = looks_.meshes[mesh.value];
    return firstPart_[mesh.value] +
           static_cast<std::uint32_t>(Wrap(variant, Variants(look)) * look.pose->PartCount() +
                                      part);
}

// The far block repeats the order of the whole meshes, so a fixed offset is enough. Looks without
// a far version have such an id as well, but Build returns an empty mesh for it.
std::uint32_t MeshCatalog::Far(MeshId mesh, int variant) const noexcept {
    return far_ + Id(mesh, variant);
}

// The shapes are the last ids, counted back from count_. Build takes Round's id as the start of
// the block, so Round has to stay the enum's first value.
std::uint32_t MeshCatalog::Shadow(ShadowShape shape) const noexcept {
    return count_ - static_cast<std::uint32_t>(ShadowShape::Count) +
           static_cast<std::uint32_t>(shape);
}

// Undoes the id layout, testing the blocks from the end and then searching the looks for the range
// that holds the id. Empty data is a normal answer: for an id out of range, a look without a build
// function, or a far id whose look has no far version.
MeshData MeshCatalog::Build(std::uint32_t id) const {
    if (id >= count_) return {};
    if (id >= Shadow(ShadowShape::Round))
        return ShadowPatch(static_cast<ShadowShape>(id - Shadow(ShadowShape::Round)));
    // Less far_, a far id is the id of the whole mesh it stands for, so one range test finds both.
    const bool far = id >= far_;
    const std::uint32_t near = far ? id - far_ : id;
    for (std::size_t k = 0; k < looks_.meshes.size(); ++k) {
        const MeshLook& look = looks_.meshes[k];
        const auto variants = static_cast<std::uint32_t>(Variants(look));
        if (!far && look.pose && near >= firstPart_[k] &&
            near < firstPart_[k] + variants * static_cast<std::uint32_t>(look.pose->PartCount())) {
            // The reverse of Part: with 4 parts, an offset of 6 gives variant 6 / 4 = 1 and part 6
            // % 4 = 2.
            const auto parts = static_cast<std::uint32_t>(look.pose->PartCount());
            const std::uint32_t i = near - firstPart_[k];
            return look.pose->BuildPart(static_cast<int>(i / parts), static_cast<int>(i % parts));
        }
        if (near < first_[k] || near >= first_[k] + variants) continue;
        const int variant = static_cast<int>(near - first_[k]);
        if (far && !look.far) return {};
        if (!look.build) return {};
        return far ? FarBox(look.build(variant)) : look.build(variant);
    }
    return {};
}

// The offset is added along the world's axes, so it does not turn with the camera.
CameraView ViewOf(const Camera& camera, float aspect) {
    const Transform& t = camera.transform();
    return ViewFrom(t.position() + camera.viewOffset, t.rotation(), camera.fieldOfView,
                    camera.nearClipPlane, camera.farClipPlane, aspect);
}

CameraView ViewFrom(glm::vec3 position, glm::quat rotation, float fieldOfView, float nearClip,
                    float farClip, float aspect) {
    CameraView v;
    v.position = position;
    v.forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    v.farClip = farClip;
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
    // The camera looks along its own +z, while the projection expects the view along -z. The
    // inverse undoes the camera's placement and the scale then flips z, so a point 5 ahead lands
    // at z = -5. The flip also mirrors the winding of triangles.
    v.view = glm::scale(glm::mat4(1.0f), {1.0f, 1.0f, -1.0f}) * glm::inverse(world);
    v.projection = glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
    return v;
}

// Index 0 means no material and the search starts at 1, so materials and bends must both arrive
// with an entry 0 in place. The two lists grow in step, as a material's index also finds its bend.
// The list holds bare pointers: the materials must outlive its use.
std::uint32_t DrawListBuilder::MaterialIndex(DrawList& out, const MaterialPtr& material) {
    if (!material) return 0;
    for (std::size_t i = 1; i < out.materials.size(); ++i) {
        if (out.materials[i] == material.get()) return static_cast<std::uint32_t>(i);
    }
    out.materials.push_back(material.get());
    out.bends.push_back(material->GetVector("_QOffset").y);
    return static_cast<std::uint32_t>(out.materials.size() - 1);
}

// The distance past which the bent ground hides something `top` high, with a margin of a tenth and
// 5 units. With bend -0.01, eye height 4 and top 1 it is (20 + 10) * 1.1 + 5 = 38. A bend of zero
// or above hides nothing, hence infinity.
float HorizonReach(float bend, float eyeHeight, float top) noexcept {
    // The ground bends down by k z^2. Seen from height h it drops out of sight past sqrt(h / k);
    // something `top` high rises above that horizon up to sqrt(top / k) further on.
    const float k = -bend;
    if (k <= 0.0f) return std::numeric_limits<float>::infinity();
    return (std::sqrt(std::max(eyeHeight, 0.1f) / k) + std::sqrt(std::max(top, 0.0f) / k)) * 1.1f +
           5.0f;
}

// The scratch matrices fit the pose with the most parts and are overwritten for each posed
// renderer.
DrawListBuilder::DrawListBuilder(const MeshCatalog& catalog)
    : catalog_(catalog), parts_(static_cast<std::size_t>(catalog.MaxParts())) {}

// Adds one item per part, placed by `place` times the part's own matrix. With an animator the pose
// memory carries over between frames; without one it is started afresh on each call, so the figure
// keeps its starting pose and dt and inputs go unused.
void DrawListBuilder::AddPosed(DrawList& out, const MeshRenderer& r, const MeshLook& look,
                               const glm::mat4& place, std::uint32_t material, float dt,
                               const PoseInputs& inputs) {
    const PoseRules& rules = *look.pose;
    // The animator sits on the model itself, or on the object that carries the model.
    Animator* animator = r.GetComponent<Animator>();
    if (!animator && r.gameObject().parent())
        animator = r.gameObject().parent()->GetComponent<Animator>();
    PoseMemory idle;
    const PoseMemory* memory = &idle;
    if (animator) {
        // The key is an address, which a later animator may be given again; comparing the owner
        // keeps it from inheriting the old memory. A change of rules starts over too, since the
        // memory was filled by the former rules.
        PoseEntry& e = poses_[animator];
        const ObjectRef owner = animator->gameObject().ref();
        if (e.owner != owner || e.rules != &rules) {
            e = PoseEntry{owner, &rules, PoseMemory{}, false};
            rules.Start(e.memory);
        }
        // Once a frame, however many renderers share it.
        if (!e.seen) rules.Advance(e.memory, *animator, dt, inputs);
        e.seen = true;
        memory = &e.memory;
    } else {
        rules.Start(idle);
    }
    const int parts = rules.PartCount();
    const std::span<glm::mat4> matrices(parts_.data(), static_cast<std::size_t>(parts));
    rules.PartMatrices(*memory, r.variant, matrices);
    for (int p = 0; p < parts; ++p) {
        out.items.push_back({catalog_.Part(r.mesh, r.variant, p), material,
                             place * matrices[static_cast<std::size_t>(p)], r.color});
    }
}

void DrawListBuilder::AddEffect(DrawList& out, const MeshRenderer& r, const MeshLook& look,
                                const glm::mat4& world, std::uint32_t material) {
    // Keyed by address like the poses, with the owner telling a new renderer from an earlier one
    // at the same place.
    EffectEntry& e = effects_[&r];
    const ObjectRef owner = r.gameObject().ref();
    // An effect's clock starts when it is first drawn.
    if (e.owner != owner) e = EffectEntry{owner, gameTime_, false};
    e.seen = true;
    const auto age = static_cast<float>(gameTime_ - e.born);
    const std::uint32_t mesh = catalog_.Id(r.mesh, 0);
    const float s = r.size.x;
    if (look.particles == Particles::Burst) {
        // A finished burst draws nothing, but its entry is already marked as seen and so survives
        // the sweep in Build. Otherwise the burst would start again on the next frame.
        if (age >= kBurstSeconds) return;
        const float life = age / kBurstSeconds;
        for (int i = 0; i < kBurstParticles; ++i) {
            // Each particle uses five hash inputs: three for direction, one for speed, one for
            // shade. The y part lies in [0.3, 1.5], so the cubes set off upward and the vector is
            // never zero, which normalize needs.
            const glm::vec3 dir = glm::normalize(glm::vec3(
                Hash01(i * 5) * 2 - 1, Hash01(i * 5 + 1) * 1.2f + 0.3f, Hash01(i * 5 + 2) * 2 - 1));
            const float speed = (3.0f + 4.0f * Hash01(i * 5 + 3)) * s;
            // Straight flight plus a fall that grows with the square of the age: at s = 1, half a
            // second drops a cube by 1.5. Speed, fall and cube size all scale with s, so a burst
            // keeps its shape at any size.
            const glm::vec3 p =
                r.offset + dir * speed * age + glm::vec3(0, -6.0f * s * age * age, 0);
            const float cube = 0.22f * s * (1.0f - life);
            const glm::mat4 m = glm::scale(
                glm::rotate(glm::translate(world, p), age * 8.0f + static_cast<float>(i), dir),
                glm::vec3(cube));
            const float shade = 0.75f + 0.5f * Hash01(i * 5 + 4);
            out.items.push_back({mesh, material, m, {glm::vec3(r.color) * shade, r.color.a}});
        }
        return;
    }
    // Sparkles rise around the object in a loop, each twinkling as it goes.
    for (int i = 0; i < kSparkleParticles; ++i) {
        // The particles are spread evenly over the loop, which takes 1 / 0.8 = 1.25 seconds.
        const float phase = std::fmod(age * 0.8f + static_cast<float>(i) / kSparkleParticles, 1.0f);
        const float angle = kTwoPi * static_cast<float>(i) / kSparkleParticles + age * 2.0f;
        const glm::vec3 p =
            r.offset + glm::vec3(std::cos(angle) * s * 0.5f, (phase - 0.5f) * r.size.y,
                                 std::sin(angle) * s * 0.5f);
        // The sine is almost zero at both ends of the loop, so the jump from the top back to the
        // bottom does not show.
        const float size = 0.14f * s * std::sin(phase * 3.14159f);
        out.items.push_back(
            {mesh, material,
             glm::scale(glm::rotate(glm::translate(world, p), angle, {0, 1, 0}), glm::vec3(size)),
             r.color});
    }
}

// Repeats a mesh along the strip's own z, but only in a window around the camera: two tiles behind
// it, and ahead up to the far plane or the horizon, whichever is nearer. The tile length must be
// above zero, which Build checks.
void DrawListBuilder::AddTiles(DrawList& out, const MeshRenderer& r, const glm::mat4& world,
                               const CameraView& camera, std::uint32_t material) {
    const glm::mat4 strip = glm::translate(world, r.offset);
    const glm::vec3 localCamera = glm::vec3(glm::inverse(strip) * glm::vec4(camera.position, 1.0f));
    // The reach is in world units and the tiles are in the strip's own, so it is divided by the
    // length of the strip's z axis: at scale 2, a reach of 100 covers 50. The lower bound keeps
    // that division defined.
    const float zScale = std::max(glm::length(glm::vec3(strip[2])), 1e-6f);
    const float top = glm::vec3(strip * glm::vec4(0, r.size.y / 2, 0, 1)).y;
    const float bend = camera.flat ? 0.0f : out.bends[material];
    const float reach = std::min(camera.farClip, HorizonReach(bend, camera.position.y, top));
    const float ahead = reach / zScale, behind = 2.0f * r.tileLength;
    const float start = -r.size.z / 2;
    // Rounded up, and tiles keep their full length: a strip of 25 with tiles of 10 gets 3, the
    // last reaching 5 past the end.
    const int tiles = static_cast<int>(std::ceil(r.size.z / r.tileLength));
    // With a strip of 100, tiles of 10 and the camera at local z 0, first is (0 - 20 + 50) / 10 =
    // 3. When the camera is well past either end, the limits below leave last under first and
    // nothing is drawn.
    int first = static_cast<int>(std::floor((localCamera.z - behind - start) / r.tileLength));
    int last = static_cast<int>(std::ceil((localCamera.z + ahead - start) / r.tileLength));
    first = std::max(first, 0);
    last = std::min({last, tiles - 1, first + kMaxTiles - 1});
    const std::uint32_t mesh = catalog_.Id(r.mesh, r.variant);
    for (int k = first; k <= last; ++k) {
        const float z = start + (static_cast<float>(k) + 0.5f) * r.tileLength;
        out.items.push_back(
            {mesh, material,
             glm::scale(glm::translate(strip, {0, 0, z}), {r.size.x, r.size.y, r.tileLength}),
             r.color});
    }
}

void DrawListBuilder::AddShadows(DrawList& out) {
    const std::uint32_t round = catalog_.Shadow(ShadowShape::Round),
                        box = catalog_.Shadow(ShadowShape::Box);
    const float ground = catalog_.looks().floor;
    for (const Caster& c : casters_) {
        // The floor: the highest roof under it that it stands on or above, else the ground's.
        float floor = ground;
        for (const RoofSpan& roof : roofs_) {
            if (c.base.x < roof.min.x || c.base.x > roof.max.x || c.base.y < floor) continue;
            if (c.base.z < roof.min.y || c.base.z > roof.max.y) continue;
            float top = roof.top;
            // A slanted roof climbs from the ground at its least z to its top at its greatest; the
            // span's y fields hold z. With ground 0, top 3 and z from 10 to 16, the roof at z 12
            // is 3 * 2 / 6 = 1 high.
            if (roof.slanted)
                top = ground + (roof.top - ground) * (c.base.z - roof.min.y) /
                                   std::max(roof.max.y - roof.min.y, 1e-3f);
            // A caster up to 0.6 below a roof still counts as standing on it; a higher roof is
            // overhead and ignored.
            if (c.base.y >= top - 0.6f) floor = std::max(floor, top);
        }
        // A box's patch lies on the ground under it.
        if (c.shape == ShadowShape::Box) floor = ground;
        // What stands below the floor (a menu's stage, say) keeps its shadow at its feet.
        if (c.base.y < floor - 0.6f) floor = c.base.y;
        // The tolerance can leave the base a little under its floor, which counts as height 0. At
        // 4.5 up, fade is 0.5, the patch is 1.175 times as wide and has half its strength.
        const float height = std::max(c.base.y - floor, 0.0f);
        const float fade = 1.0f - height / kShadowFadeHeight;
        if (fade <= 0.05f) continue;
        // Higher up, a wider and fainter patch.
        const float spread = 1.0f + 0.35f * (1.0f - fade);
        const glm::mat4 m =
            glm::scale(glm::translate(glm::mat4(1.0f), {c.base.x, floor + kShadowLift, c.base.z}),
                       {c.extent.x * spread, 1.0f, c.extent.y * spread});
        out.shadows.push_back({c.shape == ShadowShape::Box ? box : round,
                               c.material,
                               m,
                               {0.0f, 0.0f, 0.0f, c.strength * fade}});
    }
}

// Appends to `out` without clearing it. The seen marks are reset before the walk and swept after
// it, and AddShadows needs the casters and roofs of the whole walk.
void DrawListBuilder::Build(Engine& engine, const CameraView& camera, DrawList& out) {
    // Poses move on by the game time since the last build, however many frames that was.
    const double now = engine.time().time();
    // A clock set back gives 0 and a long pause at most a quarter second, so poses do not leap. A
    // second build at the same game time leaves them where they are.
    const auto dt = static_cast<float>(std::clamp(now - gameTime_, 0.0, 0.25));
    gameTime_ = now;
    const auto t = static_cast<float>(gameTime_);
    for (auto& [k, e] : poses_) e.seen = false;
    for (auto& [k, e] : effects_) e.seen = false;
    casters_.clear();
    roofs_.clear();
    const FigureMotion& motion = engine.Context<FigureMotion>();

    for (MeshRenderer* r : engine.Live<MeshRenderer>()) {
        if (!r->isActiveAndEnabled()) continue;
        const MeshLook* look = catalog_.Look(r->mesh);
        if (!look) continue;
        const glm::mat4 world = WorldMatrix(r->transform());
        const std::uint32_t material = MaterialIndex(out, r->sharedMaterial);
        // Strips skip the tests below: their centre may be far behind the camera while other tiles
        // are in view.
        if (r->tileLength > 0.0f && !look->pose) {
            AddTiles(out, *r, world, camera, material);
            continue;
        }
        // Far behind the camera or past the far plane: nothing to draw.
        const glm::vec3 centre = glm::vec3(world * glm::vec4(r->offset, 1.0f));
        // Half the diagonal of the scaled box, plus 4 for what reaches beyond it, such as flying
        // particles. A box of 2 by 4 by 4 gives 3 + 4 = 7.
        const float radius = glm::length(r->size * r->transform().lossyScale()) * 0.5f + 4.0f;
        const glm::vec3 toCentre = centre - camera.position;
        if (glm::dot(toCentre, camera.forward) < -radius ||
            glm::length(toCentre) > camera.farClip + radius)
            continue;
        // Beyond the curved world's horizon: hidden behind the ground.
        const float bend = camera.flat ? 0.0f : out.bends[material];
        // Measured along world z, the direction the ground bends in, and not along the view. What
        // lies at lower z than the camera is left to the test above.
        if (toCentre.z - radius > HorizonReach(bend, camera.position.y, centre.y + radius))
            continue;

        // Gathered after the culling, so a renderer that is not drawn casts no shadow and offers
        // no roof.
        if (look->shadow > 0.0f && !camera.flat) {
            const glm::vec3 scaled = r->size * r->transform().lossyScale();
            Caster c;
            c.strength = look->shadow;
            c.material = material;
            if (look->pose) {
                // Feet at the origin, one unit tall scaled by size.y.
                c.base = centre;
                c.extent = glm::vec2(0.9f, 0.8f) * scaled.y;
            } else {
                c.base = centre - glm::vec3(0, scaled.y / 2, 0);
                const bool box = look->shadowShape == ShadowShape::Box;
                c.extent = box ? glm::vec2(scaled.x * 1.12f, scaled.z * 1.03f)
                               : glm::vec2(std::max(scaled.x, scaled.z) * 1.1f);
                c.shape = look->shadowShape;
            }
            casters_.push_back(c);
        }
        if (look->roof != Roof::None && !camera.flat) {
            const glm::vec3 scaled = r->size * r->transform().lossyScale();
            // The span leaves out the object's rotation, so it fits roofs that lie along the
            // world's axes.
            roofs_.push_back({{centre.x - scaled.x / 2, centre.z - scaled.z / 2},
                              {centre.x + scaled.x / 2, centre.z + scaled.z / 2},
                              centre.y + scaled.y / 2,
                              look->roof == Roof::Slanted});
        }

        if (look->pose) {
            const glm::mat4 place =
                glm::scale(glm::translate(world, r->offset), glm::vec3(r->size.y));
            // Its motion, taken where the world is not shifted back, feeds the pose.
            PoseInputs inputs;
            inputs.placed = true;
            // Added in doubles, because a float would lose fine steps of motion far from the
            // origin.
            inputs.position = engine.worldOrigin() + glm::dvec3(glm::vec3(place[3]));
            inputs.rotation = r->transform().rotation();
            inputs.height = r->size.y * r->transform().lossyScale().y;
            inputs.reducedMotion = motion.reduced;
            AddPosed(out, *r, *look, place, material, dt, inputs);
        } else if (look->particles != Particles::None) {
            AddEffect(out, *r, *look, world, material);
        } else {
            glm::mat4 m = glm::translate(world, r->offset);
            if (look->bob != 0.0f)
                m = glm::translate(m, {0, look->bob * r->size.y * std::sin(t * 3.0f), 0});
            // Turning after the move to the offset spins the mesh about its own centre, by `spin`
            // radians a second of game time.
            if (look->spin != 0.0f) m = glm::rotate(m, t * look->spin, {0, 1, 0});
            // Far ahead a box in the item's main colour is all the eye can tell apart.
            const bool far =
                look->far && glm::dot(toCentre, camera.forward) > kFarDistance + radius;
            // The size goes in last, so it stretches only the mesh and neither the bob nor the
            // offset. The far test adds the radius, so the whole mesh is beyond kFarDistance
            // before it changes.
            out.items.push_back(
                {far ? catalog_.Far(r->mesh, r->variant) : catalog_.Id(r->mesh, r->variant),
                 material, glm::scale(m, r->size), r->color});
        }
    }

    AddShadows(out);
    // Drops the memory of whatever was not drawn, culled renderers included: when they return,
    // their pose starts anew and their effect's clock begins again.
    std::erase_if(poses_, [](const auto& kv) { return !kv.second.seen; });
    std::erase_if(effects_, [](const auto& kv) { return !kv.second.seen; });
}

}  // namespace dl::render
