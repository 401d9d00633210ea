#pragma once
// Balances (coins, gems, boosts) never wrap: a sum past the largest stored integer stops there,
// and a balance never goes below zero, whatever was stored.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace dl {

[[nodiscard]] constexpr std::int32_t AddToBalance(std::int32_t balance, std::int64_t n) noexcept {
    const std::int64_t sum = std::max<std::int64_t>(0, balance) + n;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(sum, 0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace dl
