#include "platform/render/draw_list.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

#include "looks/meshes.hpp"
#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/engine.hpp"

namespace dl::render {

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr std::size_t kKinds = static_cast<std::size_t>(MeshKind::Count);
// A strip never draws more repeats than this, however short its tiles.
constexpr int kMaxTiles = 160;

struct CatalogTable {
    std::array<std::uint32_t, kKinds> first{};
    std::uint32_t characters = 0;
    std::uint32_t far = 0;  // far looks: as many ids as there are kinds' variants
    std::uint32_t count = 0;
};

const CatalogTable& Table() {
    static const CatalogTable table = [] {
        CatalogTable t;
        std::uint32_t next = 0;
        for (std::size_t k = 0; k < kKinds; ++k) {
            t.first[k] = next;
            next += static_cast<std::uint32_t>(VariantCount(static_cast<MeshKind>(k)));
        }
        t.characters = next;
        t.far = next + static_cast<std::uint32_t>(kCharacterCount * kBodyPartCount);
        t.count = t.far + next + static_cast<std::uint32_t>(ShadowShape::Count);
        return t;
    }();
    return table;
}

int Wrap(int variant, int count) { return ((variant % count) + count) % count; }

float Hash01(int i) {
    unsigned x = static_cast<unsigned>(i) * 2654435761u + 0x9e3779b9u;
    x ^= x >> 15;
    x *= 0x2c1b3c6du;
    x ^= x >> 12;
    return static_cast<float>(x & 0xffffu) / 65535.0f;
}

glm::mat4 WorldMatrix(const Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()) *
           glm::scale(glm::mat4(1.0f), t.lossyScale());
}

// Radians a second: a coin's own spin (120 degrees a second, kept off its transform: see
// platform/kept_turn.hpp) on top of the shimmer every spinning item has.
constexpr float kCoinSpin = 3.5f + glm::radians(120.0f);
bool IsTrain(MeshKind k) {
    return k == MeshKind::TrainRed || k == MeshKind::TrainGreen || k == MeshKind::SlantTrain;
}

// How dark a kind's contact shadow is at its darkest; 0 for what casts none.
float ShadowStrength(MeshKind k) {
    switch (k) {
        case MeshKind::Character:
            return 0.7f;
        case MeshKind::TrainRed:
        case MeshKind::TrainGreen:
        case MeshKind::SlantTrain:
            return 0.5f;
        case MeshKind::Coin:
        case MeshKind::Gem:
            return 0.42f;
        case MeshKind::PickupMagnet:
        case MeshKind::PickupJetpack:
        case MeshKind::PickupMultiplier:
        case MeshKind::PickupInverso:
        case MeshKind::PickupJump:
            return 0.5f;
        default:
            return 0.0f;
    }
}

// Past this height above its floor a caster's shadow has faded out.
constexpr float kShadowFadeHeight = 9.0f;
// The patch sits this far above its floor; the polygon offset does the rest against the ground.
constexpr float kShadowLift = 0.03f;
// The track's sleepers, where a shadow on the track falls.
constexpr float kTrackFloor = 0.3f;

bool Spins(MeshKind k) {
    switch (k) {
        case MeshKind::Coin:
        case MeshKind::Gem:
        case MeshKind::PickupMagnet:
        case MeshKind::PickupJetpack:
        case MeshKind::PickupMultiplier:
        case MeshKind::PickupInverso:
        case MeshKind::PickupJump:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::uint32_t MeshCatalog::Id(MeshKind kind, int variant) noexcept {
    const auto k = static_cast<std::size_t>(kind);
    if (k >= kKinds) return 0;
    return Table().first[k] + static_cast<std::uint32_t>(Wrap(variant, VariantCount(kind)));
}

std::uint32_t MeshCatalog::CharacterPart(int variant, BodyPart part) noexcept {
    return Table().characters +
           static_cast<std::uint32_t>(Wrap(variant, kCharacterCount)) * kBodyPartCount +
           static_cast<std::uint32_t>(part);
}

std::uint32_t MeshCatalog::Far(MeshKind kind, int variant) noexcept {
    return Table().far + Id(kind, variant);
}

std::uint32_t MeshCatalog::Shadow(ShadowShape shape) noexcept {
    return Table().count - static_cast<std::uint32_t>(ShadowShape::Count) +
           static_cast<std::uint32_t>(shape);
}

std::uint32_t MeshCatalog::Count() noexcept { return Table().count; }

std::uint32_t DrawOrder(std::uint32_t mesh) noexcept {
    const CatalogTable& t = Table();
    if (mesh >= MeshCatalog::Shadow(ShadowShape::Round)) return 5;
    if (mesh >= t.far) return 1;
    if (mesh >= t.characters) return 0;
    if (mesh >= t.first[static_cast<std::size_t>(MeshKind::Scenery)] &&
        mesh < t.first[static_cast<std::size_t>(MeshKind::Scenery)] +
                   static_cast<std::uint32_t>(VariantCount(MeshKind::Scenery))) {
        // The ground field (variant 0) under everything, the rest of the scenery before it.
        return mesh == t.first[static_cast<std::size_t>(MeshKind::Scenery)] ? 4 : 2;
    }
    if (mesh == t.first[static_cast<std::size_t>(MeshKind::TrackSegment)]) return 3;
    return 1;
}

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
    v.view = glm::scale(glm::mat4(1.0f), {1.0f, 1.0f, -1.0f}) * glm::inverse(world);
    v.projection = glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
    return v;
}

std::uint32_t DrawListBuilder::MaterialIndex(DrawList& out, const MaterialPtr& material) {
    if (!material) return 0;
    for (std::size_t i = 1; i < out.materials.size(); ++i) {
        if (out.materials[i] == material.get()) return static_cast<std::uint32_t>(i);
    }
    out.materials.push_back(material.get());
    out.bends.push_back(material->GetVector("_QOffset").y);
    return static_cast<std::uint32_t>(out.materials.size() - 1);
}

float HorizonReach(float bend, float eyeHeight, float top) noexcept {
    // The ground bends down by k z^2. Seen from height h it drops out of sight past sqrt(h / k);
    // something `top` high rises above that horizon up to sqrt(top / k) further on.
    const float k = -bend;
    if (k <= 0.0f) return std::numeric_limits<float>::infinity();
    return (std::sqrt(std::max(eyeHeight, 0.1f) / k) + std::sqrt(std::max(top, 0.0f) / k)) * 1.1f +
           5.0f;
}

void DrawListBuilder::AddCharacter(DrawList& out, const MeshRenderer& r, const glm::mat4& place,
                                   std::uint32_t material, float dt) {
    // The animator sits on the model itself, or on the object that carries the model.
    Animator* animator = r.GetComponent<Animator>();
    if (!animator && r.gameObject().parent())
        animator = r.gameObject().parent()->GetComponent<Animator>();
    PoseState idle;
    PoseState* state = &idle;
    if (animator) {
        PoseEntry& e = poses_[animator];
        const ObjectRef owner = animator->gameObject().ref();
        if (e.owner != owner) e = PoseEntry{owner, PoseState{}, false};
        if (!e.seen)
            Advance(e.state, *animator, dt);  // once a frame, however many renderers share it
        e.seen = true;
        state = &e.state;
    }
    static const std::array<CharacterModel, kCharacterCount> models = [] {
        std::array<CharacterModel, kCharacterCount> m;
        for (int i = 0; i < kCharacterCount; ++i)
            m[static_cast<std::size_t>(i)] = BuildCharacter(i);
        return m;
    }();
    const int variant = Wrap(r.variant, kCharacterCount);
    const auto parts = PartMatrices(models[static_cast<std::size_t>(variant)], Evaluate(*state));
    for (std::size_t p = 0; p < kBodyPartCount; ++p) {
        out.items.push_back({MeshCatalog::CharacterPart(variant, static_cast<BodyPart>(p)),
                             material, place * parts[p], r.color});
    }
}

void DrawListBuilder::AddEffect(DrawList& out, const MeshRenderer& r, const glm::mat4& world,
                                std::uint32_t material) {
    EffectEntry& e = effects_[&r];
    const ObjectRef owner = r.gameObject().ref();
    // An effect's clock starts when it is first drawn.
    if (e.owner != owner) e = EffectEntry{owner, gameTime_, false};
    e.seen = true;
    const auto age = static_cast<float>(gameTime_ - e.born);
    const std::uint32_t mesh = MeshCatalog::Id(r.mesh, 0);
    const float s = r.size.x;
    if (r.mesh == MeshKind::Burst) {
        if (age >= kBurstSeconds) return;
        const float life = age / kBurstSeconds;
        for (int i = 0; i < kBurstParticles; ++i) {
            const glm::vec3 dir = glm::normalize(glm::vec3(
                Hash01(i * 5) * 2 - 1, Hash01(i * 5 + 1) * 1.2f + 0.3f, Hash01(i * 5 + 2) * 2 - 1));
            const float speed = (3.0f + 4.0f * Hash01(i * 5 + 3)) * s;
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
        const float phase = std::fmod(age * 0.8f + static_cast<float>(i) / kSparkleParticles, 1.0f);
        const float angle = kTwoPi * static_cast<float>(i) / kSparkleParticles + age * 2.0f;
        const glm::vec3 p =
            r.offset + glm::vec3(std::cos(angle) * s * 0.5f, (phase - 0.5f) * r.size.y,
                                 std::sin(angle) * s * 0.5f);
        const float size = 0.14f * s * std::sin(phase * 3.14159f);
        out.items.push_back(
            {mesh, material,
             glm::scale(glm::rotate(glm::translate(world, p), angle, {0, 1, 0}), glm::vec3(size)),
             r.color});
    }
}

void DrawListBuilder::AddTiles(DrawList& out, const MeshRenderer& r, const glm::mat4& world,
                               const CameraView& camera, std::uint32_t material) {
    const glm::mat4 strip = glm::translate(world, r.offset);
    const glm::vec3 localCamera = glm::vec3(glm::inverse(strip) * glm::vec4(camera.position, 1.0f));
    const float zScale = std::max(glm::length(glm::vec3(strip[2])), 1e-6f);
    const float top = glm::vec3(strip * glm::vec4(0, r.size.y / 2, 0, 1)).y;
    const float bend = camera.flat ? 0.0f : out.bends[material];
    const float reach = std::min(camera.farClip, HorizonReach(bend, camera.position.y, top));
    const float ahead = reach / zScale, behind = 2.0f * r.tileLength;
    const float start = -r.size.z / 2;
    const int tiles = static_cast<int>(std::ceil(r.size.z / r.tileLength));
    int first = static_cast<int>(std::floor((localCamera.z - behind - start) / r.tileLength));
    int last = static_cast<int>(std::ceil((localCamera.z + ahead - start) / r.tileLength));
    first = std::max(first, 0);
    last = std::min({last, tiles - 1, first + kMaxTiles - 1});
    const std::uint32_t mesh = MeshCatalog::Id(r.mesh, r.variant);
    for (int k = first; k <= last; ++k) {
        const float z = start + (static_cast<float>(k) + 0.5f) * r.tileLength;
        out.items.push_back(
            {mesh, material,
             glm::scale(glm::translate(strip, {0, 0, z}), {r.size.x, r.size.y, r.tileLength}),
             r.color});
    }
}

void DrawListBuilder::AddShadows(DrawList& out) {
    const std::uint32_t round = MeshCatalog::Shadow(ShadowShape::Round),
                        box = MeshCatalog::Shadow(ShadowShape::Box);
    for (const Caster& c : casters_) {
        // The floor: the highest roof under it that it stands on or above, else the track's.
        float floor = kTrackFloor;
        for (const Roof& roof : roofs_) {
            if (c.base.x < roof.min.x || c.base.x > roof.max.x || c.base.y < floor) continue;
            if (c.base.z < roof.min.y || c.base.z > roof.max.y) continue;
            float top = roof.top;
            if (roof.slanted)
                top = kTrackFloor + (roof.top - kTrackFloor) * (c.base.z - roof.min.y) /
                                        std::max(roof.max.y - roof.min.y, 1e-3f);
            if (c.base.y >= top - 0.6f) floor = std::max(floor, top);
        }
        // A train's own patch lies on the ground under it.
        if (c.shape == ShadowShape::Box) floor = kTrackFloor;
        // What stands below the floor (a menu's stage, say) keeps its shadow at its feet.
        if (c.base.y < floor - 0.6f) floor = c.base.y;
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

void DrawListBuilder::Build(Engine& engine, const CameraView& camera, DrawList& out) {
    // Poses move on by the game time since the last build, however many frames that was.
    const double now = engine.time().time();
    const auto dt = static_cast<float>(std::clamp(now - gameTime_, 0.0, 0.25));
    gameTime_ = now;
    const auto t = static_cast<float>(gameTime_);
    for (auto& [k, e] : poses_) e.seen = false;
    for (auto& [k, e] : effects_) e.seen = false;
    casters_.clear();
    roofs_.clear();

    for (MeshRenderer* r : engine.Live<MeshRenderer>()) {
        if (!r->isActiveAndEnabled()) continue;
        const glm::mat4 world = WorldMatrix(r->transform());
        const std::uint32_t material = MaterialIndex(out, r->sharedMaterial);
        if (r->tileLength > 0.0f && r->mesh != MeshKind::Character) {
            AddTiles(out, *r, world, camera, material);
            continue;
        }
        // Far behind the camera or past the far plane: nothing to draw.
        const glm::vec3 centre = glm::vec3(world * glm::vec4(r->offset, 1.0f));
        const float radius = glm::length(r->size * r->transform().lossyScale()) * 0.5f + 4.0f;
        const glm::vec3 toCentre = centre - camera.position;
        if (glm::dot(toCentre, camera.forward) < -radius ||
            glm::length(toCentre) > camera.farClip + radius)
            continue;
        // Beyond the curved world's horizon: hidden behind the ground.
        const float bend = camera.flat ? 0.0f : out.bends[material];
        if (toCentre.z - radius > HorizonReach(bend, camera.position.y, centre.y + radius))
            continue;

        if (const float strength = ShadowStrength(r->mesh); strength > 0.0f && !camera.flat) {
            const glm::vec3 scaled = r->size * r->transform().lossyScale();
            Caster c;
            c.strength = strength;
            c.material = material;
            if (r->mesh == MeshKind::Character) {
                // Feet at the origin, one unit tall scaled by size.y.
                c.base = centre;
                c.extent = glm::vec2(0.9f, 0.8f) * scaled.y;
            } else {
                c.base = centre - glm::vec3(0, scaled.y / 2, 0);
                const bool train = IsTrain(r->mesh);
                c.extent = train ? glm::vec2(scaled.x * 1.12f, scaled.z * 1.03f)
                                 : glm::vec2(std::max(scaled.x, scaled.z) * 1.1f);
                c.shape = train ? ShadowShape::Box : ShadowShape::Round;
                if (train) {
                    roofs_.push_back({{centre.x - scaled.x / 2, centre.z - scaled.z / 2},
                                      {centre.x + scaled.x / 2, centre.z + scaled.z / 2},
                                      centre.y + scaled.y / 2,
                                      r->mesh == MeshKind::SlantTrain});
                }
            }
            casters_.push_back(c);
        }

        switch (r->mesh) {
            case MeshKind::Character: {
                const glm::mat4 place =
                    glm::scale(glm::translate(world, r->offset), glm::vec3(r->size.y));
                AddCharacter(out, *r, place, material, dt);
                break;
            }
            case MeshKind::Burst:
            case MeshKind::MultiplierSparkles:
                AddEffect(out, *r, world, material);
                break;
            default: {
                glm::mat4 m = glm::translate(world, r->offset);
                if (Spins(r->mesh)) {
                    const bool coin = r->mesh == MeshKind::Coin;
                    if (!coin)
                        m = glm::translate(m, {0, 0.12f * r->size.y * std::sin(t * 3.0f), 0});
                    m = glm::rotate(m, t * (coin ? kCoinSpin : 2.0f), {0, 1, 0});
                }
                // Far ahead a box in the item's main colour is all the eye can tell apart.
                const bool far = HasFarMesh(r->mesh) &&
                                 glm::dot(toCentre, camera.forward) > kFarDistance + radius;
                out.items.push_back({far ? MeshCatalog::Far(r->mesh, r->variant)
                                         : MeshCatalog::Id(r->mesh, r->variant),
                                     material, glm::scale(m, r->size), r->color});
                break;
            }
        }
    }

    AddShadows(out);
    std::erase_if(poses_, [](const auto& kv) { return !kv.second.seen; });
    std::erase_if(effects_, [](const auto& kv) { return !kv.second.seen; });
}

}  // namespace dl::render
