#pragma once
// Balances (coins, gems, boosts) never wrap: a sum past the largest stored integer stops there,
// and a balance never goes below zero, whatever was stored. A stored balance is changed by one
// transaction that reads the stored value and writes the new one, so that a change another
// process made meanwhile (the prefs command beside a running game) is added to, never overwritten
// by a stale copy.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

#include "core/stored_keys.hpp"

namespace dl {

[[nodiscard]] constexpr std::int32_t AddToBalance(std::int32_t balance, std::int64_t n) noexcept {
    const std::int64_t sum = std::max<std::int64_t>(0, balance) + n;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(sum, 0, std::numeric_limits<std::int32_t>::max()));
}

// Adds `n` (or takes it, when negative) to the balance stored under `key`; a key not stored yet
// holds `absent` (the key's fallback unless given). Returns the new balance.
std::int32_t AddToStoredBalance(Prefs& prefs, const IntKey& key, std::int64_t n,
                                std::optional<std::int32_t> absent = std::nullopt);

// Takes `cost` from the balance stored under `key` if it holds that much, with `alsoWrite`'s
// writes (what was bought) in the same transaction. Returns what is left, or nothing, writing
// nothing, when the balance is short.
std::optional<std::int32_t> SpendStoredBalance(Prefs& prefs, const IntKey& key, std::int64_t cost,
                                               const std::function<void()>& alsoWrite = {});

}  // namespace dl
