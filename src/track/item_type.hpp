#pragma once
// What one slot of a block's lane holds. Scene data writes a lane as one letter per slot.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/block_recycler.hpp"

namespace dl {

// The track's own items; an obstacle kind added to the table may place another value.
enum class ItemType : std::int32_t { None = 0, Train = 1, SlantTrain = 2, Barigade = 3 };

// N, T, S and B, and the letter of any other slot item of the obstacle table; the layout strings
// of the data files and of the trace use these. '?' for an item no row places.
[[nodiscard]] char ItemLetter(ItemType item) noexcept;
[[nodiscard]] std::optional<ItemType> ItemFromLetter(char letter) noexcept;

// The track's own item that this one is passed like (on the ground, over the roofs, by a lane
// change), by the body of the obstacle kinds it places; itself for the track's own items.
[[nodiscard]] ItemType PassesAs(ItemType item) noexcept;

// A block's lane of slots, as its components keep it (a block is made every second or two).
using ItemLane = std::vector<ItemType, recycler::Allocator<ItemType>>;

// "T T N B": the letters of a lane, space separated.
[[nodiscard]] std::string LayoutString(std::span<const ItemType> lane);

}  // namespace dl
