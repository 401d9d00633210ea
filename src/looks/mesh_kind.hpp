#pragma once
// The game's meshes, as the scene builders name them. Each value is the MeshId of its row in the
// game's look table (looks/game_looks.hpp), so `renderer.mesh = MeshKind::Coin` reads as it
// should.
#include <cstdint>
#include <string_view>

#include "platform/visual.hpp"

namespace dl {

enum class MeshKind : std::uint8_t {
    Character,  // the runner model; `variant` picks one of the eight characters
    TrainRed,
    TrainGreen,
    SlantTrain,
    BarricadeSmall,
    BarricadeLarge,
    Coin,  // spins
    CoinGroup,
    PickupMagnet,
    PickupJetpack,
    PickupMultiplier,
    PickupInverso,
    PickupJump,
    Gem,
    Hoverboard,
    Magnet,  // the attachments on the runner
    Jetpack,
    TrackSegment,  // ground, rails and sleepers of one segment
    Scenery,       // side buildings and poles
    Burst,         // particle effects
    MultiplierSparkles,
    Cloud,       // the movers beside and above the track
    SignalLamp,  // a lamp on its own, swung on its post by the scene
    Fan,         // blades about the z axis, spun by the scene
    Count
};

[[nodiscard]] std::string_view ToString(MeshKind kind) noexcept;

[[nodiscard]] constexpr MeshId MeshIdOf(MeshKind kind) noexcept {
    return MeshId(static_cast<std::uint16_t>(kind));
}
// The kind a renderer shows (MeshKind::Count for an id past the game's meshes).
[[nodiscard]] constexpr MeshKind KindOf(MeshId mesh) noexcept {
    return mesh.value < static_cast<std::uint16_t>(MeshKind::Count)
               ? static_cast<MeshKind>(mesh.value)
               : MeshKind::Count;
}

}  // namespace dl
