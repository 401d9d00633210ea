#pragma once
// The stored keys the menus read and write, in one place. The holder's own keys (coins, gems,
// mute, the fixed-price purchase) are the progress holder's; these are the rest.
#include <array>
#include <string_view>

#include "core/game.hpp"

namespace dl::menu_keys {

inline constexpr int kCharacterCount = 8;

// int: the character bought last with a fixed-price button; the selection opens on it.
inline constexpr std::string_view PlayerIndex = "PlayerIndex";
// int flags "PlayerIndex0" ... "PlayerIndex7": character n owned (1) or not (0 or absent).
inline constexpr std::array<std::string_view, kCharacterCount> PlayerOwned = {
    "PlayerIndex0", "PlayerIndex1", "PlayerIndex2", "PlayerIndex3",
    "PlayerIndex4", "PlayerIndex5", "PlayerIndex6", "PlayerIndex7"};
// int flag: a later load of the play scene opens the character selection with the menu.
inline constexpr std::string_view IsCSFirst = "isCSFirst";
// int counts of the boosts owned; the menu reads "Hover Board" with a default of 3 at start-up.
inline constexpr std::string_view HoverBoard = "Hover Board";
inline constexpr int kHoverBoardAtMenuStart = 3;
inline constexpr std::string_view Jetpacks = "Jetpacks";
inline constexpr std::string_view Magnets = "Magnets";

using dl::keys::Coins;
using dl::keys::GemsCount;
using dl::keys::IsBought;
using dl::keys::IsMute;

}  // namespace dl::menu_keys
