// Bodies, handles, tags and trigger bookkeeping. Movement is in character_move.cpp, casts in
// casts.cpp.
#include "platform/physics/physics_world.hpp"

#include <algorithm>
#include <cassert>
#include <utility>

namespace dl::physics {

// Position is the centre of the box and halfExtents reach from it to each face, so (1, 1, 1) makes
// a box two units wide. Everything else keeps BodyDef's defaults: enabled, layer 1, colliding with
// all layers.
BodyDef MakeBoxDef(glm::vec3 centre, glm::vec3 halfExtents) {
    BodyDef def;
    def.kind = BodyKind::Box;
    def.position = centre;
    def.halfExtents = halfExtents;
    return def;
}

// lowHeight is measured up from the bottom of the box, not from its centre. With halfExtents.y = 1
// and lowHeight = 0.5, the top rises from 0.5 above the bottom at the -z end to 2 at the +z end.
BodyDef MakeRampDef(glm::vec3 centre, glm::vec3 halfExtents, float lowHeight) {
    BodyDef def = MakeBoxDef(centre, halfExtents);
    def.kind = BodyKind::Ramp;
    def.rampLowHeight = lowHeight;
    return def;
}

BodyDef MakeTriggerDef(glm::vec3 centre, glm::vec3 halfExtents, std::string tag) {
    BodyDef def = MakeBoxDef(centre, halfExtents);
    def.kind = BodyKind::Trigger;
    def.tag = std::move(tag);
    return def;
}

BodyDef MakeCharacterDef(glm::vec3 position, const CharacterSettings& settings) {
    BodyDef def;
    def.kind = BodyKind::Character;
    def.position = position;
    def.character = settings;
    // CanPair rejects a visitor without this flag, so a character lacking it would pass through
    // triggers without an entry.
    def.detectsTriggers = true;
    return def;
}

namespace {

// Bad sizes are a scene bug: caught in debug builds, made harmless in release ones.
CharacterSettings Sanitised(CharacterSettings c) {
    // The assert covers neither the slope limit nor upper bounds; the clamps below still run where
    // asserts are compiled out. A radius of 0 becomes 0.001 and a height of 0 becomes 0.002, so
    // the capsule keeps some volume.
    assert(c.radius > 0.0f && c.height > 0.0f && c.stepOffset >= 0.0f && c.contactOffset >= 0.0f);
    c.radius = std::max(c.radius, 1e-3f);
    c.height = std::max(c.height, 2e-3f);
    c.stepOffset = std::max(c.stepOffset, 0.0f);
    c.contactOffset = std::max(c.contactOffset, 0.0f);
    c.slopeLimitDegrees = std::clamp(c.slopeLimitDegrees, 0.0f, 90.0f);
    return c;
}

}  // namespace

PhysicsWorld::PhysicsWorld(std::size_t expectedBodies) {
    bodies_.reserve(expectedBodies);
    freeSlots_.reserve(expectedBodies);
    inside_.reserve(expectedBodies);
    scratchPairs_.reserve(expectedBodies);
    events_.reserve(512);
    nearSolids_.reserve(expectedBodies);
    nearTriggers_.reserve(expectedBodies);
    active_.reserve(expectedBodies);
    visitors_.reserve(16);
    tracked_.reserve(expectedBodies);
    candidates_.reserve(expectedBodies);
    tags_.emplace_back();
}

// Must run after any change to a body's position, size or active state, or Step would search stale
// lists and buckets. It compares the body's present state with tracked_, so calling it again with
// nothing changed has no effect.
void PhysicsWorld::Track(std::uint32_t slot) {
    if (slot >= tracked_.size()) tracked_.resize(slot + 1, 0);
    const detail::Body& b = bodies_[slot];
    const bool active = IsActive(b);
    // Placing comes before the early return because a body that merely moved is still listed, yet
    // may now belong in other buckets.
    if (active) {
        const Aabb box = BoundsOf(b);
        buckets_.Place(slot, box.min.z, box.max.z);
    }
    if (active == (tracked_[slot] != 0)) return;
    tracked_[slot] = active ? 1 : 0;
    // The binary search keeps both lists in slot order, which makes the order of tests, and so of
    // events, independent of when bodies were enabled.
    const auto place = [slot, active](std::vector<std::uint32_t>& list) {
        const auto at = std::lower_bound(list.begin(), list.end(), slot);
        if (active)
            list.insert(at, slot);
        else if (at != list.end() && *at == slot)
            list.erase(at);
    };
    place(active_);
    if (b.detectsTriggers) place(visitors_);
    if (!active) buckets_.Remove(slot);
}

// The result refers either to scratch or to active_ itself, when the range is too wide for the
// buckets. Use it before scratch is filled again or Track edits active_. Both are in slot order
// and may hold bodies that do not overlap the range, so callers still test bounds.
const std::vector<std::uint32_t>& PhysicsWorld::Candidates(
    float minZ, float maxZ, std::vector<std::uint32_t>& scratch) const {
    return buckets_.Query(minZ, maxZ, scratch) ? scratch : active_;
}

BodyHandle PhysicsWorld::CreateBody(const BodyDef& def) {
    assert(def.halfExtents.x >= 0.0f && def.halfExtents.y >= 0.0f && def.halfExtents.z >= 0.0f);
    // The slot freed last is reused first; the array grows only when none is free. Growth can
    // relocate bodies, so a Body pointer must not be held across CreateBody.
    std::uint32_t slot = 0;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(bodies_.size());
        bodies_.emplace_back();
    }
    detail::Body& b = bodies_[slot];
    // The generation must survive the reset. If a body with generation 7 was destroyed, its slot
    // holds 8, and handles still carrying 7 fail in Find.
    const std::uint32_t generation = b.generation;
    b = detail::Body{};
    b.generation = generation;
    b.alive = true;
    b.kind = def.kind;
    b.enabled = def.enabled;
    b.detectsTriggers = def.detectsTriggers;
    b.position = def.position;
    b.halfExtents = glm::max(def.halfExtents, glm::vec3(0.0f));
    // The low end cannot rise above the box: with halfExtents.y = 0.5 a requested 1.4 becomes 1.0,
    // which is a flat top.
    b.rampLowHeight = std::clamp(def.rampLowHeight, 0.0f, 2.0f * b.halfExtents.y);
    if (def.kind == BodyKind::Character) b.character = Sanitised(def.character);
    b.tagIndex = InternTag(def.tag);
    b.tagId = def.tagId;
    b.userData = def.userData;
    b.layers = def.layers;
    b.collideMask = def.collideMask;
    Track(slot);
    return HandleOf(slot);
}

void PhysicsWorld::DestroyBody(BodyHandle body) {
    detail::Body* b = Find(body);
    if (b == nullptr) return;
    // The flags are cleared before Track so that it sees an inactive body and takes it out of the
    // lists and buckets. The rest of the body stays intact, since Track reads detectsTriggers to
    // know whether visitors_ lists it.
    b->alive = false;
    b->enabled = false;
    Track(body.index - 1);
    // Skip 0 on wrap-around so that no live body ever matches a zeroed handle.
    b->generation = b->generation == 0xFFFFFFFFu ? 1u : b->generation + 1u;
    freeSlots_.push_back(body.index - 1);
}

const detail::Body* PhysicsWorld::Find(BodyHandle body) const noexcept {
    // Handle indices are one above the slot, so an index equal to the size is the last valid body:
    // with 5 bodies, index 5 is slot 4.
    if (body.IsNull() || body.index > bodies_.size()) return nullptr;
    const detail::Body& b = bodies_[body.index - 1];
    return b.alive && b.generation == body.generation ? &b : nullptr;
}

detail::Body* PhysicsWorld::Find(BodyHandle body) noexcept {
    // as_const selects the const overload; without it this function would call itself forever.
    // Casting the const away is allowed because this world is not const here.
    return const_cast<detail::Body*>(std::as_const(*this).Find(body));
}

BodyHandle PhysicsWorld::HandleOf(std::uint32_t slot) const noexcept {
    return {slot + 1, bodies_[slot].generation};
}

// A linear search, so its cost grows with the number of distinct tags. Bodies store the returned
// index, so entries must not be removed or reordered.
std::uint32_t PhysicsWorld::InternTag(std::string_view tag) {
    for (std::size_t i = 0; i < tags_.size(); ++i) {
        if (tags_[i] == tag) return static_cast<std::uint32_t>(i);
    }
    tags_.emplace_back(tag);
    return static_cast<std::uint32_t>(tags_.size() - 1);
}

bool PhysicsWorld::IsAlive(BodyHandle body) const noexcept { return Find(body) != nullptr; }

bool PhysicsWorld::IsEnabled(BodyHandle body) const noexcept {
    const detail::Body* b = Find(body);
    return b != nullptr && b->enabled;
}

void PhysicsWorld::SetEnabled(BodyHandle body, bool enabled) {
    if (detail::Body* b = Find(body)) {
        b->enabled = enabled;
        Track(body.index - 1);
    }
}

BodyKind PhysicsWorld::Kind(BodyHandle body) const noexcept {
    const detail::Body* b = Find(body);
    // A stale handle gives the same answer as a real box; use IsAlive to tell them apart.
    return b != nullptr ? b->kind : BodyKind::Box;
}

glm::vec3 PhysicsWorld::Position(BodyHandle body) const noexcept {
    const detail::Body* b = Find(body);
    return b != nullptr ? b->position : glm::vec3(0.0f);
}

void PhysicsWorld::SetPosition(BodyHandle body, glm::vec3 position) {
    if (detail::Body* b = Find(body)) {
        b->position = position;
        Track(body.index - 1);
    }
}

Aabb PhysicsWorld::Bounds(BodyHandle body) const noexcept {
    const detail::Body* b = Find(body);
    return b != nullptr ? BoundsOf(*b) : Aabb{};
}

std::string_view PhysicsWorld::Tag(BodyHandle body) const noexcept {
    const detail::Body* b = Find(body);
    return b != nullptr ? std::string_view(tags_[b->tagIndex]) : std::string_view();
}

TagId PhysicsWorld::TagIdOf(BodyHandle body) const noexcept {
    const detail::Body* b = Find(body);
    return b != nullptr ? b->tagId : TagId{0};
}

void PhysicsWorld::SetTag(BodyHandle body, std::string_view tag) {
    if (detail::Body* b = Find(body)) b->tagIndex = InternTag(tag);
}

std::uint64_t PhysicsWorld::UserData(BodyHandle body) const noexcept {
    const detail::Body* b = Find(body);
    return b != nullptr ? b->userData : 0;
}

void PhysicsWorld::SetUserData(BodyHandle body, std::uint64_t userData) {
    if (detail::Body* b = Find(body)) b->userData = userData;
}

std::uint32_t PhysicsWorld::Layers(BodyHandle body) const noexcept {
    const detail::Body* b = Find(body);
    return b != nullptr ? b->layers : 0;
}

void PhysicsWorld::SetLayers(BodyHandle body, std::uint32_t layers, std::uint32_t collideMask) {
    // No Track is needed, as lists and buckets ignore layers. A pair that stops meeting is dropped
    // at the next Step and can enter again later.
    if (detail::Body* b = Find(body)) {
        b->layers = layers;
        b->collideMask = collideMask;
    }
}

bool PhysicsWorld::IsGrounded(BodyHandle character) const noexcept {
    return LastCollisionFlags(character).below;
}

CollisionFlags PhysicsWorld::LastCollisionFlags(BodyHandle character) const noexcept {
    const detail::Body* b = Find(character);
    return b != nullptr ? b->lastFlags : CollisionFlags{};
}

glm::vec3 PhysicsWorld::LastMove(BodyHandle character) const noexcept {
    const detail::Body* b = Find(character);
    return b != nullptr ? b->lastMove : glm::vec3(0.0f);
}

CharacterSettings PhysicsWorld::GetCharacterSettings(BodyHandle character) const noexcept {
    const detail::Body* b = Find(character);
    return b != nullptr ? b->character : CharacterSettings{};
}

void PhysicsWorld::SetCharacterSettings(BodyHandle character, const CharacterSettings& settings) {
    detail::Body* b = Find(character);
    if (b != nullptr && b->kind == BodyKind::Character) {
        b->character = Sanitised(settings);
        // Bounds depend on the settings, so the body may now span other buckets.
        Track(character.index - 1);
    }
}

// --- Triggers ---

bool PhysicsWorld::CanPair(std::uint32_t triggerSlot, std::uint32_t visitorSlot) const noexcept {
    if (triggerSlot == visitorSlot) return false;
    const detail::Body& t = bodies_[triggerSlot];
    const detail::Body& v = bodies_[visitorSlot];
    if (!IsActive(t) || !IsActive(v) || t.kind != BodyKind::Trigger || !v.detectsTriggers) {
        return false;
    }
    // Two triggers that both detect triggers are one pair, not two: the lower slot is the trigger.
    if (v.kind == BodyKind::Trigger && t.detectsTriggers && triggerSlot > visitorSlot) return false;
    return Meets(t, v);
}

bool PhysicsWorld::IsInside(const PairKey& key) const noexcept {
    return std::binary_search(inside_.begin(), inside_.end(), key);
}

// User data and tags are read now, so later changes to the bodies do not alter a buffered event.
// Generations are not checked: the key must come from current handles.
void PhysicsWorld::Emit(const PairKey& key) {
    const detail::Body& t = bodies_[key.trigger.index - 1];
    const detail::Body& v = bodies_[key.visitor.index - 1];
    events_.push_back(
        {key.trigger, key.visitor, t.userData, v.userData, tags_[t.tagIndex], tags_[v.tagIndex]});
}

// Inserting at the lower bound keeps inside_ sorted for the binary search. The recorded pair also
// stops the next Step from reporting the same entry again.
void PhysicsWorld::NoteTouched(std::uint32_t triggerSlot, std::uint32_t visitorSlot) {
    const PairKey key{HandleOf(triggerSlot), HandleOf(visitorSlot)};
    const auto at = std::lower_bound(inside_.begin(), inside_.end(), key);
    if (at != inside_.end() && *at == key) return;
    inside_.insert(at, key);
    Emit(key);
}

// Rebuilds the full set of overlapping pairs and reports those absent from the previous one.
// inside_ stays unchanged during the loop, so each pair is compared with the state before this
// Step.
void PhysicsWorld::Step() {
    scratchPairs_.clear();
    for (const std::uint32_t v : visitors_) {
        const detail::Body& visitor = bodies_[v];
        const Aabb visitorBox = BoundsOf(visitor);
        for (const std::uint32_t t : Candidates(visitorBox.min.z, visitorBox.max.z, candidates_)) {
            if (!CanPair(t, v) || !Overlaps(visitorBox, BoundsOf(bodies_[t]))) continue;
            const PairKey key{HandleOf(t), HandleOf(v)};
            scratchPairs_.push_back(key);
            if (!IsInside(key)) Emit(key);
        }
    }
    // Pairs a Move carried right through are dropped here: they are apart now.
    std::sort(scratchPairs_.begin(), scratchPairs_.end());
    // IsInside and NoteTouched search by bisection, so the new set must be sorted before it takes
    // over. The swap keeps the old buffer for the next Step.
    scratchPairs_.erase(std::unique(scratchPairs_.begin(), scratchPairs_.end()),
                        scratchPairs_.end());
    inside_.swap(scratchPairs_);
}

std::vector<TriggerEvent> PhysicsWorld::TakeTriggerEvents() {
    std::vector<TriggerEvent> out;
    // Without pending events the buffer stays here and keeps its capacity; otherwise it leaves
    // with the caller and the next event allocates anew.
    if (!events_.empty()) out.swap(events_);
    return out;
}

void PhysicsWorld::TakeTriggerEvents(std::vector<TriggerEvent>& out) {
    // Clearing first matters: the swap makes the caller's old contents the new pending list, so
    // leftovers would be delivered again.
    out.clear();
    out.swap(events_);
}

}  // namespace dl::physics
