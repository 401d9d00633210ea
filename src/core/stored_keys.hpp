#pragma once
// Every key the game keeps in the settings store, with its type and the value a reader gets when
// the key is absent. Game code reads and writes the store only through these, so a misspelt key
// fails to compile instead of silently making a new one.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/prefs.hpp"

namespace dl {

class Log;

enum class StoredType { Int, Float, String };

// An integer key. Most readers use `fallback`; the few that start an absent key elsewhere say so
// with ReadOr, and the registry's comment names them.
// A balance (coins, gems, boosts) never reads below zero, whatever the file holds: a negative
// stored balance reads as 0 (ReportNegativeBalances says so once at launch).
struct IntKey {
    std::string_view name;
    std::int32_t fallback = 0;
    bool balance = false;

    [[nodiscard]] std::int32_t Read(const Prefs& prefs) const { return ReadOr(prefs, fallback); }
    [[nodiscard]] std::int32_t ReadOr(const Prefs& prefs, std::int32_t absent) const {
        const std::int32_t v = prefs.GetInt(name, absent);
        return balance && v < 0 ? 0 : v;
    }
    void Write(Prefs& prefs, std::int32_t value) const { prefs.SetInt(name, value); }
};

struct StringKey {
    std::string_view name;
    std::string_view fallback{};

    [[nodiscard]] std::string Read(const Prefs& prefs) const {
        return prefs.GetString(name, fallback);
    }
    void Write(Prefs& prefs, std::string_view value) const { prefs.SetString(name, value); }
};

namespace keys {
// The progress holder's seven, in the order the holder saves them.
inline constexpr IntKey BestScore{"Best Score"};
inline constexpr IntKey BoostPower{.name = "Boost Power", .balance = true};
inline constexpr IntKey MegnetPower{.name = "Megnet Power", .balance = true};
// Absent reads 0, except the holder's load, which starts a fresh install with kHolderGems.
inline constexpr IntKey GemsCount{.name = "gemsCount", .balance = true};
inline constexpr std::int32_t kHolderGems = 2;
inline constexpr IntKey Coins{.name = "Coins", .balance = true};
inline constexpr IntKey IsMute{"isMute"};
inline constexpr IntKey IsBought{"isBought"};

// Characters: the last one bought with a fixed price, and one ownership flag per character.
inline constexpr IntKey PlayerIndex{"PlayerIndex"};
inline constexpr int kCharacterCount = 8;
[[nodiscard]] IntKey PlayerIndexOwned(int character);  // "PlayerIndex0" ... "PlayerIndex7"

// Boost stock. Absent "Hover Board" reads 0, except at the menu's start-up, which shows
// kMenuHoverBoards.
inline constexpr IntKey HoverBoard{.name = "Hover Board", .balance = true};
inline constexpr std::int32_t kMenuHoverBoards = 3;
inline constexpr IntKey Jetpacks{.name = "Jetpacks", .balance = true};
inline constexpr IntKey Magnets{.name = "Magnets", .balance = true};
inline constexpr IntKey FirstTimeBoostsGiven{"FirstTimeBoostsGiven"};

// Daily reward, rate-us and consent.
// Read back in the one fixed form it is written in (local time, ISO 8601, to the second).
inline constexpr StringKey MTime{"M_time", "2019-06-12T18:32:00"};
inline constexpr IntKey MDay{"M_Day", 1};
// The day of the last gift claimed. Its text is a setting of the daily reward that the scene data
// may give (data/rewards.json); this is the text when it gives none, and the registry's row. The
// data reader refuses a text that is another key of this registry.
inline constexpr IntKey LastCollectedGift{"LastCollectedGift", 1};
// The day (1 to 7) of the gift offered at "M_time" while it waits to be claimed; 0 once claimed.
// A store from before this key holds no waiting gift.
inline constexpr IntKey RewardWaitingDay{"reward.waitingDay", 0};
inline constexpr IntKey FirstDailyReward{"FirstDailyReward"};
inline constexpr IntKey ShowConsent{"showConsent"};
inline constexpr IntKey SetConsent{"setConsent"};
inline constexpr IntKey ComingFromOtherScene{"Coming_From_OtherScene"};
inline constexpr IntKey ShowRateUs{"ShowRateUs"};

// Scene loading and the developer screenshot counter.
inline constexpr IntKey IsCSFirst{"isCSFirst"};
inline constexpr IntKey Screenshot{"Screenshot", 1};

// The player's comfort settings and controls: keys of our own, all under "settings.", so they
// never meet the progress keys above. Values out of range read as the default (ReadComfort).
inline constexpr IntKey MusicVolume{"settings.musicVolume", 100};      // percent
inline constexpr IntKey EffectsVolume{"settings.effectsVolume", 100};  // percent
inline constexpr IntKey ReducedMotion{"settings.reducedMotion", 0};
inline constexpr IntKey HighContrast{"settings.highContrast", 0};
inline constexpr IntKey TextSize{"settings.textSize", 100};  // percent: 100, 125 or 150
inline constexpr IntKey LeftHanded{"settings.leftHanded", 0};
inline constexpr IntKey EscapeTipShown{"settings.escapeTipShown", 0};
// The moves the first-run hints have seen made (1 jump, 2 roll, 4 lane change); -1 until the
// first launch that asks, which counts a player with a best score as having made them all.
inline constexpr IntKey HintsLearned{"settings.hintsLearned", -1};
// The tip the loading screen shows at the next launch (an index into the tips' list).
inline constexpr IntKey LoadingTip{"settings.loadingTip", 0};
// One key name per action (platform KeyName: "a", "space", "left" ...).
inline constexpr StringKey KeyLeft{"settings.keyLeft", "a"};
inline constexpr StringKey KeyRight{"settings.keyRight", "d"};
inline constexpr StringKey KeyJump{"settings.keyJump", "w"};
inline constexpr StringKey KeyRoll{"settings.keyRoll", "s"};
inline constexpr StringKey KeyHoverboard{"settings.keyHoverboard", "space"};
inline constexpr StringKey KeyPause{"settings.keyPause", "p"};
}  // namespace keys

// One row of the registry. `pattern` rows stand for a family of keys: their name is a prefix
// followed by a decimal number below `count`.
struct StoredKeyInfo {
    std::string_view name;
    StoredType type;
    bool pattern = false;
    int count = 0;
    bool balance = false;  // an IntKey balance: never below zero
};

// Every key above, once.
[[nodiscard]] std::span<const StoredKeyInfo> StoredKeyRegistry();

// The registry's row for `key`, if the game uses that key.
[[nodiscard]] std::optional<StoredKeyInfo> FindStoredKey(std::string_view key);

// The store's EntryCheck for the game's keys: a key of the registry holding a value of another
// type (a float or a text in "Coins") is refused, with the reason.
[[nodiscard]] std::optional<std::string> CheckStoredEntry(std::string_view key,
                                                          const PrefValue& value);

// Logs one error line naming every balance the store holds below zero (they read as 0); nothing
// when there is none. Returns how many there are.
int ReportNegativeBalances(const Prefs& prefs, Log& log);

}  // namespace dl
