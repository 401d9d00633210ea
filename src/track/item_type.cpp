/*
 * Joins the slot letters with single spaces and none at the ends, so an empty lane gives an empty
 * string.
 */
#include "track/item_type.hpp"

namespace dl {

std::string LayoutString(std::span<const ItemType> lane) {
    std::string out;
    out.reserve(lane.size() * 2);
    for (ItemType item : lane) {
        if (!out.empty()) out += ' ';
        out += ItemLetter(item);
    }
    return out;
}

}  // namespace dl
