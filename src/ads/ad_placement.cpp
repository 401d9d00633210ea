/*
 * Turns advert placements into names and back through one table indexed by the enum's value, so
 * the table must keep the enum's order.
 */
#include "ads/ad_placement.hpp"

#include <array>

namespace dl {

namespace {
constexpr std::array<std::string_view, 9> kNames{"default",   "main menu", "selection scene",
                                                 "loading 1", "loading 2", "pause",
                                                 "failure",   "reward",    "app exit"};
}

std::string_view ToString(AdPlacement placement) noexcept {
    const auto i = static_cast<std::size_t>(placement);
    // A value beyond the table reads as "default".
    return i < kNames.size() ? kNames[i] : "default";
}

std::optional<AdPlacement> ParseAdPlacement(std::string_view name) noexcept {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<AdPlacement>(i);
    }
    // An unknown name gives no placement, not the default one.
    return std::nullopt;
}

}  // namespace dl
