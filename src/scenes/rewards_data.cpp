/*
 * Turns boosts.json and rewards.json into plain structs whose members start at their defaults.
 * Each loader parses the whole file, opens a reader for each section that is present, and lets
 * values from the file replace the defaults. A value outside its rule ends the load through Fail,
 * so a caller gets a complete struct or an error.
 */
#include "scenes/rewards_data.hpp"

#include "platform/services/url_opener.hpp"
#include "scenes/data_reader.hpp"

namespace dl::data {

namespace {

// Fits a 32-bit int, so the narrowing cast of a checked amount loses nothing.
constexpr long long kMostCoins = 1'000'000'000;

void ReadPrice(ObjectReader& r, std::string_view field, int& out) {
    r.Optional(field, out, Range{1, kMostCoins, false, "a whole number of coins"});
}

void ReadDailyReward(ObjectReader& r, DailyRewardData& d) {
    if (const auto* list = r.Array("coins")) {
        const char* expected = "an array of 7 whole numbers of coins, 0 to 1000000000";
        // The loop below indexes d.coins by the list's length, so it relies on Fail not returning
        // here.
        if (list->size() != d.coins.size()) r.Fail("coins", expected);
        for (std::size_t i = 0; i < list->size(); ++i) {
            const auto& v = (*list)[i];
            // The type test comes first because get would throw the JSON library's own error on a
            // string, without the field's name. A value such as 100.0 is refused too, being stored
            // as a float.
            if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > kMostCoins)
                r.Fail("coins", expected);
            d.coins[i] = static_cast<int>(v.get<long long>());
        }
    }
    r.Optional("moveSpeed", d.moveSpeed, Range{0, 60, true, "a number of seconds"});
    r.Optional("lastCollectedGiftKey", d.lastCollectedGiftKey);
    r.Finish();
    const std::string& key = d.lastCollectedGiftKey;
    // The length is in bytes. The default name passes through the same checks when the field is
    // left out.
    bool plain = !key.empty() && key.size() <= 64;
    for (char c : key) plain = plain && c >= ' ' && c < 127;
    if (!plain) r.Fail("lastCollectedGiftKey", "a key name of 1 to 64 printable characters");
    // It must not write over another of the game's keys.
    if (key != keys::LastCollectedGift.name && FindStoredKey(key))
        r.Fail("lastCollectedGiftKey", "a name that no other stored key has");
}

}  // namespace

BoostData LoadBoostData(const std::filesystem::path& file) {
    BoostData d;
    const nlohmann::json root = LoadJsonFile(file);
    ObjectReader top(root, file.string(), "");
    if (const auto* prices = top.Object("prices")) {
        ObjectReader r(*prices, file.string(), "prices");
        ReadPrice(r, "hoverboard", d.hoverboardPrice);
        ReadPrice(r, "jetpack", d.jetpackPrice);
        ReadPrice(r, "magnet", d.magnetPrice);
        r.Finish();
    }
    top.Finish();
    return d;
}

RewardsData LoadRewardsData(const std::filesystem::path& file) {
    RewardsData d;
    const nlohmann::json root = LoadJsonFile(file);
    ObjectReader top(root, file.string(), "");
    if (const auto* daily = top.Object("dailyReward")) {
        ObjectReader r(*daily, file.string(), "dailyReward");
        ReadDailyReward(r, d.dailyReward);
    }
    if (const auto* consent = top.Object("consent")) {
        ObjectReader r(*consent, file.string(), "consent");
        r.Optional("privacyPolicy", d.privacyPolicy);
        r.Finish();
        // An empty address skips the check, so the field may be left out.
        if (!d.privacyPolicy.empty() && !services::IsWebAddress(d.privacyPolicy))
            r.Fail("privacyPolicy", "an http:// or https:// address");
    }
    top.Finish();
    return d;
}

}  // namespace dl::data
