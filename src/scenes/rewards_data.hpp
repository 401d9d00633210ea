#pragma once
// What the boosts' shop and the rewards take from the scene data: the boosts' prices
// (boosts.json) and the daily reward's gifts and the privacy policy's address (rewards.json).
#include <array>
#include <filesystem>
#include <string>

#include "core/stored_keys.hpp"

namespace dl::data {

// Coins per boost, as the in-run store's buy buttons pass them.
struct BoostData {
    int hoverboardPrice = 500;
    int jetpackPrice = 300;
    int magnetPrice = 200;
};

struct DailyRewardData {
    // Each day's gift in coins, day 1 first.
    std::array<int, 7> coins{100, 150, 200, 250, 300, 400, 1000};
    // Seconds a burst's coin or diamond stays.
    float moveSpeed = 1.0f;
    // The text of the last-collected-gift key.
    std::string lastCollectedGiftKey{keys::LastCollectedGift.name};
};

struct RewardsData {
    DailyRewardData dailyReward;
    // The consent dialog's link; a web address.
    std::string privacyPolicy;
};

// Each reads `file`; a field left out keeps its default. Throws DataError naming the file and
// field.
[[nodiscard]] BoostData LoadBoostData(const std::filesystem::path& file);
[[nodiscard]] RewardsData LoadRewardsData(const std::filesystem::path& file);

}  // namespace dl::data
