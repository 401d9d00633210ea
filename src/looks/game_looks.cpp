/*
 * Builds, on first use, the table that tells the renderer how to make and treat the meshes, with
 * one MeshLook per MeshKind at the kind's own index. The row helpers start from Row, which ties a
 * kind to its builder, and add shadow, roof, spin or bob. The character row also points to
 * CharacterPose, through which the renderer keeps a PoseState in memory it owns, advances it and
 * asks for the part matrices. The models, the pose rules and the table are function-local statics,
 * so they are built once and stay at a fixed address.
 */
#include "looks/game_looks.hpp"

#include <algorithm>
#include <array>
#include <glm/trigonometric.hpp>
#include <new>
#include <type_traits>

#include "looks/mesh_kind.hpp"
#include "looks/meshes.hpp"
#include "looks/pose.hpp"
#include "looks/sprites.hpp"

namespace dl::looks {

namespace {

using render::DrawLayer;
using render::MeshLook;
using render::Particles;
using render::PoseMemory;
using render::Roof;
using render::ShadowShape;

// PoseState is placed in raw bytes and no destructor is run on it, so it must fit, be aligned and
// be trivially copyable. A member such as a vector added to it stops the build here.
static_assert(sizeof(PoseState) <= sizeof(PoseMemory::bytes) &&
                  alignof(PoseState) <= alignof(PoseMemory) &&
                  std::is_trivially_copyable_v<PoseState>,
              "the renderer keeps a PoseState in a PoseMemory");

// The second addition brings negative variants into range, since % keeps the sign in C++: with a
// count of 8, -1 becomes 7 and 9 becomes 1. The count must be above zero.
int Wrap(int variant, int count) { return ((variant % count) + count) % count; }

// The eight models are built together at the first call and then shared. BuildPart and
// PartMatrices read the same ones, so a mesh and the pivot it turns about cannot disagree.
const std::array<CharacterModel, kCharacterCount>& Models() {
    static const std::array<CharacterModel, kCharacterCount> models = [] {
        std::array<CharacterModel, kCharacterCount> m;
        for (int i = 0; i < kCharacterCount; ++i)
            m[static_cast<std::size_t>(i)] = BuildCharacter(i);
        return m;
    }();
    return models;
}

class CharacterPose final : public render::PoseRules {
  public:
    [[nodiscard]] int PartCount() const noexcept override {
        return static_cast<int>(kBodyPartCount);
    }
    // The variant is wrapped but the part is not: it must lie from 0 to PartCount() - 1.
    [[nodiscard]] MeshData BuildPart(int variant, int part) const override {
        return Models()[static_cast<std::size_t>(Wrap(variant, kCharacterCount))]
            .parts[static_cast<std::size_t>(part)]
            .mesh;
    }
    // Must run on a memory before Advance or PartMatrices does, because State() takes for granted
    // that a PoseState lives in those bytes.
    void Start(PoseMemory& memory) const override { new (memory.bytes.data()) PoseState{}; }
    void Advance(PoseMemory& memory, Animator& animator, float dt,
                 const PoseInputs& inputs) const override {
        // The looks:: prefix is needed: inside the class the plain name finds this member and
        // hides the free function.
        looks::Advance(State(memory), animator, dt, inputs);
    }
    void PartMatrices(const PoseMemory& memory, int variant,
                      std::span<glm::mat4> out) const override {
        const auto parts =
            looks::PartMatrices(Models()[static_cast<std::size_t>(Wrap(variant, kCharacterCount))],
                                Evaluate(State(memory)));
        // The shorter of the two lengths decides. A small span gets the first parts in BodyPart
        // order, and the surplus of a larger one stays untouched.
        std::copy_n(parts.begin(), std::min(parts.size(), out.size()), out.begin());
    }

  private:
    // std::launder is what permits reaching the object made by placement new through a pointer to
    // the byte array.
    static PoseState& State(PoseMemory& m) {
        return *std::launder(reinterpret_cast<PoseState*>(m.bytes.data()));
    }
    static const PoseState& State(const PoseMemory& m) {
        return *std::launder(reinterpret_cast<const PoseState*>(m.bytes.data()));
    }
};

// The table stores a plain function pointer that takes a variant, so the kind is fixed as a
// template argument instead of being passed.
template <MeshKind K>
MeshData Build(int variant) {
    return BuildMesh(K, variant);
}

// The ground field (variant 0) under everything, the rest of the scenery before it.
DrawLayer SceneryLayer(int variant) {
    return variant == 0 ? DrawLayer::Ground : DrawLayer::Scenery;
}

// Radians a second: a coin's own spin (120 degrees a second, kept off its transform: see
// platform/kept_turn.hpp) on top of the shimmer every spinning item has.
constexpr float kCoinSpin = 3.5f + glm::radians(120.0f);
// The pickups and gems turn more slowly and bob.
constexpr float kPickupSpin = 2.0f;
constexpr float kPickupBob = 0.12f;

template <MeshKind K>
MeshLook Row() {
    return MeshLook{
        .name = ToString(K), .variants = VariantCount(K), .build = &Build<K>, .far = HasFarMesh(K)};
}

// A train car: it casts a box and its roof catches what stands on it.
template <MeshKind K>
MeshLook Train(Roof roof) {
    MeshLook l = Row<K>();
    l.shadow = 0.5f;
    l.shadowShape = ShadowShape::Box;
    l.roof = roof;
    return l;
}

// What the runner picks up: it spins, and casts a round shadow.
template <MeshKind K>
MeshLook Pickup(float shadow, float spin, float bob) {
    MeshLook l = Row<K>();
    l.shadow = shadow;
    l.spin = spin;
    l.bob = bob;
    return l;
}

using Table = std::array<MeshLook, static_cast<std::size_t>(MeshKind::Count)>;

Table MakeMeshes() {
    Table t;
    // Rows go in by the kind's value, so the order of the calls below is free. A kind without a
    // call would keep a default MeshLook with no name or builder from Row.
    auto set = [&](MeshKind k, MeshLook look) { t[static_cast<std::size_t>(k)] = look; };
    MeshLook character = Row<MeshKind::Character>();
    character.shadow = 0.7f;
    character.pose = &RunnerPoseRules();
    set(MeshKind::Character, character);
    set(MeshKind::TrainRed, Train<MeshKind::TrainRed>(Roof::Flat));
    set(MeshKind::TrainGreen, Train<MeshKind::TrainGreen>(Roof::Flat));
    set(MeshKind::SlantTrain, Train<MeshKind::SlantTrain>(Roof::Slanted));
    set(MeshKind::BarricadeSmall, Row<MeshKind::BarricadeSmall>());
    set(MeshKind::BarricadeLarge, Row<MeshKind::BarricadeLarge>());
    set(MeshKind::Coin, Pickup<MeshKind::Coin>(0.42f, kCoinSpin, 0.0f));
    set(MeshKind::CoinGroup, Row<MeshKind::CoinGroup>());
    set(MeshKind::PickupMagnet, Pickup<MeshKind::PickupMagnet>(0.5f, kPickupSpin, kPickupBob));
    set(MeshKind::PickupJetpack, Pickup<MeshKind::PickupJetpack>(0.5f, kPickupSpin, kPickupBob));
    set(MeshKind::PickupMultiplier,
        Pickup<MeshKind::PickupMultiplier>(0.5f, kPickupSpin, kPickupBob));
    set(MeshKind::PickupInverso, Pickup<MeshKind::PickupInverso>(0.5f, kPickupSpin, kPickupBob));
    set(MeshKind::PickupJump, Pickup<MeshKind::PickupJump>(0.5f, kPickupSpin, kPickupBob));
    set(MeshKind::Gem, Pickup<MeshKind::Gem>(0.42f, kPickupSpin, kPickupBob));
    set(MeshKind::Hoverboard, Row<MeshKind::Hoverboard>());
    set(MeshKind::Magnet, Row<MeshKind::Magnet>());
    set(MeshKind::Jetpack, Row<MeshKind::Jetpack>());
    MeshLook segment = Row<MeshKind::TrackSegment>();
    segment.layer = DrawLayer::Track;
    set(MeshKind::TrackSegment, segment);
    MeshLook scenery = Row<MeshKind::Scenery>();
    // Scenery needs a layer per variant, since its ground field is drawn apart from the buildings,
    // poles and trees of the same kind.
    scenery.variantLayer = &SceneryLayer;
    set(MeshKind::Scenery, scenery);
    MeshLook burst = Row<MeshKind::Burst>();
    burst.particles = Particles::Burst;
    set(MeshKind::Burst, burst);
    MeshLook sparkles = Row<MeshKind::MultiplierSparkles>();
    sparkles.particles = Particles::Sparkles;
    set(MeshKind::MultiplierSparkles, sparkles);
    set(MeshKind::Cloud, Row<MeshKind::Cloud>());
    set(MeshKind::SignalLamp, Row<MeshKind::SignalLamp>());
    set(MeshKind::Fan, Row<MeshKind::Fan>());
    return t;
}

}  // namespace

// CharacterPose holds no data, so one object serves all runners; what differs between them is in
// their PoseMemory. The table keeps its address.
const render::PoseRules& RunnerPoseRules() {
    static const CharacterPose rules;
    return rules;
}

const render::LookTable& GameLooks() {
    // Declared before the table that is built from it, and static as well, so that the rows live
    // as long as the table.
    static const Table meshes = MakeMeshes();
    // The track's sleepers, where a shadow on the track falls.
    static const render::LookTable table{meshes, &looks::BuildSprite, 0.3f};
    return table;
}

}  // namespace dl::looks
