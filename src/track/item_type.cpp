/*
 * Translates slot items to and from their layout letters and reduces an item to one of the track's
 * own four. Past the built-in cases, each lookup scans the obstacle table in order and the first
 * matching row wins.
 */
#include "track/item_type.hpp"

#include "track/obstacle_kinds.hpp"

namespace dl {

char ItemLetter(ItemType item) noexcept {
    if (item == ItemType::None) return 'N';
    for (const ObstacleKind& kind : ObstacleKinds::All())
        if (kind.item == item) return kind.letter;
    return '?';
}

std::optional<ItemType> ItemFromLetter(char letter) noexcept {
    if (letter == 'N') return ItemType::None;
    for (const ObstacleKind& kind : ObstacleKinds::All())
        if (kind.letter == letter) return kind.item;
    return std::nullopt;
}

ItemType PassesAs(ItemType item) noexcept {
    switch (item) {
        case ItemType::None:
        case ItemType::Train:
        case ItemType::SlantTrain:
        case ItemType::Barigade:
            return item;
    }
    // Several rows may place the same item; the body of the first one decides for all of them.
    for (const ObstacleKind& kind : ObstacleKinds::All()) {
        if (kind.item != item) continue;
        switch (kind.body) {
            case ObstacleBody::Car:
                return ItemType::Train;
            case ObstacleBody::Ramp:
                return ItemType::SlantTrain;
            case ObstacleBody::LowBar:
            case ObstacleBody::HighBar:
                return ItemType::Barigade;
        }
    }
    // An item that no row places counts as a free slot.
    return ItemType::None;
}

std::string LayoutString(std::span<const ItemType> lane) {
    std::string out;
    out.reserve(lane.size() * 2);
    for (ItemType item : lane) {
        // The space goes before every letter but the first, so an empty lane gives an empty
        // string.
        if (!out.empty()) out += ' ';
        out += ItemLetter(item);
    }
    return out;
}

}  // namespace dl
