#pragma once
// The numbers of the tags the runner's contacts read. A tag's text is the scene data's, spelled
// once: here for the coin, the side collider and the magnet's catch zone, in the obstacle table
// (obstacle_kinds.hpp) and in the power-up table (powerups/power_kinds.hpp) for the rest. The
// scene builders give an object its text and its number together (SetTag); past that, contacts
// are told apart by the number. Each table numbers its own rows in a range of its own.
#include <string_view>

#include "platform/game_object.hpp"

namespace dl::tags {

inline constexpr TagId kCoin = 1;
inline constexpr TagId kSideCollider = 2;
inline constexpr TagId kCoinCollector = 3;
// The obstacle table's rows from here, the power-up table's from kFirstPowerUp.
inline constexpr TagId kFirstObstacle = 64;
inline constexpr TagId kFirstPowerUp = 1024;

inline constexpr std::string_view kCoinText = "Coin";
inline constexpr std::string_view kSideColliderText = "Side Collider";
inline constexpr std::string_view kCoinCollectorText = "CoinCollector";

// Gives the object the tag's text and number at once.
inline void SetTag(GameObject& object, std::string_view text, TagId id) {
    object.SetTag(std::string(text), id);
}

}  // namespace dl::tags
