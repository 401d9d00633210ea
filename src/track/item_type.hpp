#pragma once
// What one slot of a block's lane holds. Scene data writes a lane as one letter per slot.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/block_recycler.hpp"

namespace dl {

enum class ItemType : std::int32_t { None = 0, Train = 1, SlantTrain = 2, Barigade = 3 };

// N, T, S and B; the layout strings of the data files and of the trace use these.
[[nodiscard]] constexpr char ItemLetter(ItemType item) noexcept {
    switch (item) {
        case ItemType::None:
            return 'N';
        case ItemType::Train:
            return 'T';
        case ItemType::SlantTrain:
            return 'S';
        case ItemType::Barigade:
            return 'B';
    }
    return '?';
}

[[nodiscard]] constexpr std::optional<ItemType> ItemFromLetter(char letter) noexcept {
    switch (letter) {
        case 'N':
            return ItemType::None;
        case 'T':
            return ItemType::Train;
        case 'S':
            return ItemType::SlantTrain;
        case 'B':
            return ItemType::Barigade;
        default:
            return std::nullopt;
    }
}

// A block's lane of slots, as its components keep it (a block is made every second or two).
using ItemLane = std::vector<ItemType, recycler::Allocator<ItemType>>;

// "T T N B": the letters of a lane, space separated.
[[nodiscard]] std::string LayoutString(std::span<const ItemType> lane);

}  // namespace dl
