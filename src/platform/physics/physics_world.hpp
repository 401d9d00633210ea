#pragma once
// A small kinematic physics world for the track: solid boxes and ramps, trigger volumes, character
// controllers moved by explicit displacements, and ray and sphere casts. Nothing here moves by
// itself; the scene moves bodies and asks what they touched.
//
// Trigger entries are found in two places and buffered until TakeTriggerEvents:
//  - Move finds the triggers a character passes through on its way, so a fast runner cannot skip
//    a coin between two steps;
//  - Step tests every body that detects triggers against every trigger at their current
//    positions, so a trigger moved onto a standing character (a pooled coin placed on the lane,
//    a magnet's catch zone moved with the runner) is found too.
// Either way a pair reports one entry per stay: it must be apart at a Step before it can enter
// again. A body that is disabled or destroyed counts as apart. Events come out in the order they
// were found: by sub-step of the Move, and by body index within one test.
//
// Only enabled bodies are looked at, and of those only the ones near along z (the track runs along
// z): every test still sees its candidates in body order, so no result depends on the bucketing.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/physics/aabb.hpp"
#include "platform/physics/body.hpp"
#include "platform/physics/physics_types.hpp"
#include "platform/physics/z_buckets.hpp"

namespace dl::physics {

class PhysicsWorld {
  public:
    // Buffers are sized for this many bodies up front so that steps do not allocate.
    explicit PhysicsWorld(std::size_t expectedBodies = 8192);

    // Static scenery may drop the handle; it lives until the world does.
    BodyHandle CreateBody(const BodyDef& def);
    // A stale or null handle is ignored. Entries already buffered for the body stay buffered.
    void DestroyBody(BodyHandle body);

    [[nodiscard]] bool IsAlive(BodyHandle body) const noexcept;
    // False for a stale handle.
    [[nodiscard]] bool IsEnabled(BodyHandle body) const noexcept;
    // A disabled body neither collides, triggers nor shows up in casts.
    void SetEnabled(BodyHandle body, bool enabled);

    // Accessors of a stale handle return neutral values and setters do nothing.
    [[nodiscard]] BodyKind Kind(BodyHandle body) const noexcept;
    [[nodiscard]] glm::vec3 Position(BodyHandle body) const noexcept;
    // Teleport: no sweep, no contacts, and a character's grounded report stays as the last Move
    // left it. Triggers overlapped at the new place are found by Step; a solid the character is
    // left inside pushes it out, the shortest way, at its next Move.
    void SetPosition(BodyHandle body, glm::vec3 position);
    [[nodiscard]] Aabb Bounds(BodyHandle body) const noexcept;
    [[nodiscard]] std::string_view Tag(BodyHandle body) const noexcept;
    // The game's number for the tag (BodyDef::tagId), 0 when it gave none.
    [[nodiscard]] TagId TagIdOf(BodyHandle body) const noexcept;
    void SetTag(BodyHandle body, std::string_view tag);
    [[nodiscard]] std::uint64_t UserData(BodyHandle body) const noexcept;
    void SetUserData(BodyHandle body, std::uint64_t userData);
    [[nodiscard]] std::uint32_t Layers(BodyHandle body) const noexcept;
    void SetLayers(BodyHandle body, std::uint32_t layers, std::uint32_t collideMask);

    // Character controllers.
    // Moves by `displacement`, sliding along what blocks it, climbing ledges up to the step
    // offset and ramps up to the slope limit. Returns what it touched; stale or non-character
    // handles do nothing, and a disabled character moves straight through everything. Other
    // characters are not solid to it.
    CollisionFlags Move(BodyHandle character, glm::vec3 displacement);
    // Whether the last Move ended on ground: it pressed onto a surface, stepped up, or ended with
    // the feet within the contact offset of a surface without moving up.
    [[nodiscard]] bool IsGrounded(BodyHandle character) const noexcept;
    [[nodiscard]] CollisionFlags LastCollisionFlags(BodyHandle character) const noexcept;
    // The displacement the last Move actually made (divide by the frame time for a velocity).
    [[nodiscard]] glm::vec3 LastMove(BodyHandle character) const noexcept;
    [[nodiscard]] CharacterSettings GetCharacterSettings(BodyHandle character) const noexcept;
    void SetCharacterSettings(BodyHandle character, const CharacterSettings& settings);

    // One physics step: finds trigger entries at the bodies' current positions.
    void Step();
    // Hands out the entries found since the last call, in the order they were found.
    [[nodiscard]] std::vector<TriggerEvent> TakeTriggerEvents();
    // Same, swapping buffers with `out` so that a caller who keeps `out` never allocates.
    void TakeTriggerEvents(std::vector<TriggerEvent>& out);

    // Casts see enabled bodies on `layerMask`. A body that already contains the origin (or, for a
    // sphere, that the sphere already overlaps) is not hit, as in most engines; so a cast from a
    // character's centre does not hit the character.
    [[nodiscard]] std::optional<Hit> RayCast(glm::vec3 origin, glm::vec3 direction,
                                             float maxDistance,
                                             std::uint32_t layerMask = kAllLayers,
                                             TriggerQuery triggers = TriggerQuery::Include) const;
    // The sphere's centre travels from `origin`; the hit's distance is how far it travelled.
    // Shapes are grown by the radius with square edges: exact where the sphere meets a face,
    // up to (sqrt(3) - 1) × radius early when it only grazes an edge or corner.
    [[nodiscard]] std::optional<Hit> SphereCast(
        glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
        std::uint32_t layerMask = kAllLayers, TriggerQuery triggers = TriggerQuery::Include) const;

  private:
    // A trigger and a body inside it, each with its generation so a reused slot is a new pair.
    struct PairKey {
        BodyHandle trigger;
        BodyHandle visitor;
        friend constexpr auto operator<=>(const PairKey&, const PairKey&) noexcept = default;
    };

    [[nodiscard]] const detail::Body* Find(BodyHandle body) const noexcept;
    [[nodiscard]] detail::Body* Find(BodyHandle body) noexcept;
    [[nodiscard]] BodyHandle HandleOf(std::uint32_t slot) const noexcept;
    [[nodiscard]] std::uint32_t InternTag(std::string_view tag);
    [[nodiscard]] bool CanPair(std::uint32_t triggerSlot, std::uint32_t visitorSlot) const noexcept;
    [[nodiscard]] bool IsInside(const PairKey& key) const noexcept;
    void Emit(const PairKey& key);
    // Move's record of a trigger crossed on the way: an entry now if the pair was apart.
    void NoteTouched(std::uint32_t triggerSlot, std::uint32_t visitorSlot);
    void CollectNear(const Aabb& region, std::uint32_t self);
    // Keeps the list of active bodies, the visitors and the buckets in step with a body's state.
    void Track(std::uint32_t slot);
    // Slots of active bodies that may meet [minZ, maxZ] along z, in slot order.
    [[nodiscard]] const std::vector<std::uint32_t>& Candidates(
        float minZ, float maxZ, std::vector<std::uint32_t>& scratch) const;

    std::vector<detail::Body> bodies_;
    // Alive and enabled bodies, in slot order, and those of them that detect triggers.
    std::vector<std::uint32_t> active_;
    std::vector<std::uint32_t> visitors_;
    detail::ZBuckets buckets_;
    std::vector<std::uint32_t> tracked_;  // by slot: 1 while listed in active_
    mutable std::vector<std::uint32_t> candidates_;
    std::vector<std::uint32_t> freeSlots_;
    // Interned tags; a deque so that views into them stay valid as it grows. Entry 0 is "".
    std::deque<std::string> tags_;

    // Pairs inside each other as of the last Step plus those entered by Moves since; sorted.
    std::vector<PairKey> inside_;
    std::vector<PairKey> scratchPairs_;
    std::vector<TriggerEvent> events_;

    // Bodies near the current Move, gathered once per Move.
    std::vector<std::uint32_t> nearSolids_;
    std::vector<std::uint32_t> nearTriggers_;
};

}  // namespace dl::physics
