#pragma once
// What a scene object looks like: one of the game's procedural meshes, tinted, sized and offset in
// the object's local frame. The renderer draws every live MeshRenderer; headless runs ignore them.
#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string_view>

#include "platform/component.hpp"
#include "platform/material.hpp"

namespace dl {

class Engine;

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

class MeshRenderer : public Component {
  public:
    // The draw list reads the live renderers from the engine's list of them.
    using RegisteredAs = MeshRenderer;

    MeshKind mesh = MeshKind::Coin;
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
