#pragma once
// The game's procedural models, one builder per MeshKind.
//
// Every mesh except the characters fills the unit cube centred on the origin, so a MeshRenderer's
// `size` is exactly the size it is drawn at; fronts face +z (the way the runner runs), the long
// axis of trains and track runs along z. A track segment holds three lanes at x = -1/3, 0, 1/3 of
// its width. Characters are about one unit tall (their builds differ), feet at the origin, and
// are scaled uniformly by size.y, so that posed limbs keep their proportions.
#include <array>
#include <string_view>

#include "looks/mesh_kind.hpp"
#include "platform/render/mesh_data.hpp"

namespace dl::looks {

using render::Bounds;
using render::MeshData;

inline constexpr int kCharacterCount = 8;

// How many looks a kind has; `variant` is taken modulo this.
[[nodiscard]] int VariantCount(MeshKind kind) noexcept;
[[nodiscard]] MeshData BuildMesh(MeshKind kind, int variant = 0);
// Whether a kind has a far look: the track's items, which stand far ahead in numbers.
[[nodiscard]] bool HasFarMesh(MeshKind kind) noexcept;
// The far look of a kind: one box over the mesh's bounds in the colour that covers most of it
// (twelve triangles instead of hundreds), for instances beyond render::kFarDistance.
[[nodiscard]] MeshData BuildFarMesh(MeshKind kind, int variant = 0);
// Where the model was made, in world units: a MeshRenderer of this size shows it undistorted
// (scenery strips repeat every size().z of it).
[[nodiscard]] Bounds NaturalBounds(MeshKind kind, int variant = 0);

// The figure's bones. Upper arms hang from the shoulders and forearms (with the hands) from the
// elbows; thighs from the hips and shins (with the feet) from the knees.
enum class BodyPart : std::uint8_t {
    Torso,
    Head,
    ArmLeft,
    ArmRight,
    LegLeft,
    LegRight,
    ForearmLeft,
    ForearmRight,
    ShinLeft,
    ShinRight,
    Count
};
inline constexpr std::size_t kBodyPartCount = static_cast<std::size_t>(BodyPart::Count);

struct CharacterModel {
    struct Part {
        MeshData mesh;       // in model space, standing
        glm::vec3 pivot{0};  // the joint it turns about
    };
    std::array<Part, kBodyPartCount> parts;
    std::array<Bounds, kBodyPartCount> bounds{};  // each part's mesh's, standing
    std::string_view name;
    // The soles' heel and toe points (left, then right), in model space standing: what a pose
    // keeps on the floor.
    std::array<glm::vec3, 4> soles{};
};

// Character `variant` (0..7): its own build (height, shoulders, legs, head), hair, headwear and
// clothes.
[[nodiscard]] CharacterModel BuildCharacter(int variant);

}  // namespace dl::looks
