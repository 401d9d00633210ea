/*
 * Follows the set of (lane, level) states the runner can be in, held as six bits, from one slot
 * boundary to the next. At each boundary FirstImpassableSlot widens the set with LaneChanges, for
 * the tail of the slot behind and then the head of the slot ahead, and sends each state left
 * through the slot with Through. The slot that empties the set is the answer.
 */
#include "track/layout_check.hpp"

#include <cassert>

namespace dl {

namespace {

enum Level { kGround = 0, kRoof = 1 };
enum class Part { Tail, Head };

// States as bits: lane * 2 + level.
using States = unsigned;
// Lane 1 on the ground is bit 2, lane 2 on the roofs bit 5.
constexpr States Bit(int lane, int level) { return 1u << (lane * 2 + level); }

// Whether the runner has room beside or on this slot, in that part of it, at that level. An
// absent slot (before the block) is open ground.
bool Room(Part part, std::optional<ItemType> slot, int level) {
    const std::optional<ItemType> item = slot ? std::optional(PassesAs(*slot)) : std::nullopt;
    if (level == kGround) {
        return !item || *item == ItemType::None || *item == ItemType::Barigade;
    }
    if (!item) return false;
    if (part == Part::Tail) return *item == ItemType::Train || *item == ItemType::SlantTrain;
    return *item == ItemType::Train || *item == ItemType::SlantTrain || *item == ItemType::None;
}

// The level after running through the slot in its own lane, or -1 for a crash.
int Through(ItemType slot, int level) {
    switch (PassesAs(slot)) {
        case ItemType::None:
            return kGround;
        case ItemType::Barigade:
            return level == kGround ? kGround : -1;
        case ItemType::SlantTrain:
            return kRoof;
        case ItemType::Train:
            return level == kRoof ? kRoof : -1;
    }
    return -1;
}

States LaneChanges(States states, Part part, const BlockLayout& lanes, int slot) {
    const auto item = [&](int lane) -> std::optional<ItemType> {
        if (slot < 0) return std::nullopt;
        return lanes[static_cast<std::size_t>(lane)][static_cast<std::size_t>(slot)];
    };
    // Repeats until a pass adds nothing. Lanes are scanned upwards, so a state in lane 2 reaches
    // lane 1 in the first pass and lane 0 only in the second. Bits are only added, so the loop
    // must end.
    for (bool grew = true; grew;) {
        grew = false;
        for (int lane = 0; lane < 3; ++lane) {
            for (int level : {kGround, kRoof}) {
                if (!(states & Bit(lane, level)) || !Room(part, item(lane), level)) continue;
                for (int to : {lane - 1, lane + 1}) {
                    if (to < 0 || to > 2 || (states & Bit(to, level)) ||
                        !Room(part, item(to), level))
                        continue;
                    states |= Bit(to, level);
                    grew = true;
                }
            }
        }
    }
    return states;
}

}  // namespace

std::optional<int> FirstImpassableSlot(const BlockLayout& lanes) {
    // Lane 0's length bounds the indexing of all three lanes.
    assert(lanes[0].size() == lanes[1].size() && lanes[1].size() == lanes[2].size());
    const int slots = static_cast<int>(lanes[0].size());
    States states = Bit(0, kGround) | Bit(1, kGround) | Bit(2, kGround);
    for (int s = 0; s < slots; ++s) {
        // For s = 0 this asks about slot -1, which LaneChanges treats as open ground in every
        // lane.
        states = LaneChanges(states, Part::Tail, lanes, s - 1);
        states = LaneChanges(states, Part::Head, lanes, s);
        States next = 0;
        for (int lane = 0; lane < 3; ++lane) {
            for (int level : {kGround, kRoof}) {
                if (!(states & Bit(lane, level))) continue;
                const int after = Through(
                    lanes[static_cast<std::size_t>(lane)][static_cast<std::size_t>(s)], level);
                if (after >= 0) next |= Bit(lane, after);
            }
        }
        // Take slot 0 as T N T and slot 1 as N T N. Only the centre survives slot 0, on the
        // ground; the trains beside it bar a tail change and the car ahead bars a head change, so
        // slot 1 empties the set and 1 is returned.
        if (next == 0) return s;
        states = next;
    }
    // Lanes without slots also end here, as passable.
    return std::nullopt;
}

}  // namespace dl
