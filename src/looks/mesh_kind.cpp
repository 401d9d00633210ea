/*
 * Gives a mesh kind its printable name by using the enum's value as an index into a list of
 * literals.
 */
#include "looks/mesh_kind.hpp"

namespace dl {

std::string_view ToString(MeshKind kind) noexcept {
    // The names must stand in the order of the enum, because the position is the only link between
    // the two.
    static constexpr std::string_view kNames[] = {"Character",
                                                  "TrainRed",
                                                  "TrainGreen",
                                                  "SlantTrain",
                                                  "BarricadeSmall",
                                                  "BarricadeLarge",
                                                  "Coin",
                                                  "CoinGroup",
                                                  "PickupMagnet",
                                                  "PickupJetpack",
                                                  "PickupMultiplier",
                                                  "PickupInverso",
                                                  "PickupJump",
                                                  "Gem",
                                                  "Hoverboard",
                                                  "Magnet",
                                                  "Jetpack",
                                                  "TrackSegment",
                                                  "Scenery",
                                                  "Burst",
                                                  "MultiplierSparkles",
                                                  "Cloud",
                                                  "SignalLamp",
                                                  "Fan"};
    // Stops the build when a kind is added without a name. It compares the counts alone, so two
    // swapped names would pass.
    static_assert(std::size(kNames) == static_cast<std::size_t>(MeshKind::Count));
    const auto i = static_cast<std::size_t>(kind);
    // Count itself, or a number cast to the enum from outside its range, gives "Unknown" instead
    // of a read past the list. The views point to literals and so stay valid for the whole
    // program.
    return i < std::size(kNames) ? kNames[i] : "Unknown";
}

}  // namespace dl
