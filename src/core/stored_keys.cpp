/*
 * Describes the settings store's keys in one table and checks stored data against it. A lookup
 * walks the table for an exact name or a numbered pattern, and the type check builds on that
 * lookup. The balance report walks the same table itself and reads the store without changing it.
 */
#include "core/stored_keys.hpp"

#include <array>
#include <charconv>

#include "platform/log.hpp"

namespace dl {

namespace {
constexpr StoredKeyInfo Row(const IntKey& key) {
    return {.name = key.name, .type = StoredType::Int, .balance = key.balance};
}

// PlayerIndex has two rows: the first matches the bare name, the second the name followed by a
// character number. A key left out of this table passes CheckStoredEntry whatever its type.
constexpr std::array kRegistry{
    Row(keys::BestScore),
    Row(keys::BoostPower),
    Row(keys::MegnetPower),
    Row(keys::GemsCount),
    Row(keys::Coins),
    Row(keys::IsMute),
    Row(keys::IsBought),
    Row(keys::PlayerIndex),
    StoredKeyInfo{keys::PlayerIndex.name, StoredType::Int, true, keys::kCharacterCount},
    Row(keys::HoverBoard),
    Row(keys::Jetpacks),
    Row(keys::Magnets),
    Row(keys::FirstTimeBoostsGiven),
    StoredKeyInfo{keys::MTime.name, StoredType::String},
    Row(keys::MDay),
    Row(keys::LastCollectedGift),
    Row(keys::RewardWaitingDay),
    Row(keys::FirstDailyReward),
    Row(keys::ShowConsent),
    Row(keys::SetConsent),
    Row(keys::ComingFromOtherScene),
    Row(keys::ShowRateUs),
    Row(keys::IsCSFirst),
    Row(keys::Screenshot),
    Row(keys::MusicVolume),
    Row(keys::EffectsVolume),
    Row(keys::ReducedMotion),
    Row(keys::HighContrast),
    Row(keys::TextSize),
    Row(keys::LeftHanded),
    Row(keys::EscapeTipShown),
    Row(keys::HintsLearned),
    Row(keys::LoadingTip),
    StoredKeyInfo{keys::KeyLeft.name, StoredType::String},
    StoredKeyInfo{keys::KeyRight.name, StoredType::String},
    StoredKeyInfo{keys::KeyJump.name, StoredType::String},
    StoredKeyInfo{keys::KeyRoll.name, StoredType::String},
    StoredKeyInfo{keys::KeyHoverboard.name, StoredType::String},
    StoredKeyInfo{keys::KeyPause.name, StoredType::String},
};

// The names of a pattern row: the prefix, then 0 ... count-1 in decimal with no leading zeros.
bool MatchesPattern(const StoredKeyInfo& row, std::string_view key) {
    // The bare prefix is refused here, as at least one character must follow it.
    if (key.size() <= row.name.size() || key.substr(0, row.name.size()) != row.name) return false;
    const std::string_view digits = key.substr(row.name.size());
    if (digits.size() > 1 && digits.front() == '0') return false;
    int n = -1;
    const auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // With a count of 4, "3" matches, "4" is out of range, "3x" stops before the end, and a number
    // too big for an int sets err.
    return err == std::errc{} && end == digits.data() + digits.size() && n >= 0 && n < row.count;
}
}  // namespace

namespace keys {
IntKey PlayerIndexOwned(int character) {
    // The names live as long as the program, like the other keys' literals.
    static const std::array<std::string, kCharacterCount> names = [] {
        std::array<std::string, kCharacterCount> n;
        for (int i = 0; i < kCharacterCount; ++i)
            n[static_cast<std::size_t>(i)] = std::string(PlayerIndex.name) + std::to_string(i);
        return n;
    }();
    // A number out of range gets character 0's key instead of reading past the array.
    if (character < 0 || character >= kCharacterCount) character = 0;
    return IntKey{names[static_cast<std::size_t>(character)]};
}
}  // namespace keys

std::span<const StoredKeyInfo> StoredKeyRegistry() { return kRegistry; }

std::optional<StoredKeyInfo> FindStoredKey(std::string_view key) {
    for (const StoredKeyInfo& row : kRegistry) {
        if (row.pattern ? MatchesPattern(row, key) : row.name == key) return row;
    }
    return std::nullopt;
}

// An empty result means no complaint, either because the type fits or because the key is unknown.
std::optional<std::string> CheckStoredEntry(std::string_view key, const PrefValue& value) {
    const auto row = FindStoredKey(key);
    if (!row) return std::nullopt;
    static constexpr std::array<const char*, 3> kNames{"an int", "a float", "a string"};
    const auto wanted = static_cast<std::size_t>(row->type);
    // The value's index is compared with the enum's number, so the value's alternatives,
    // StoredType and kNames must keep the same order. A string under an int key gives "a string
    // where the game keeps an int".
    if (value.index() == wanted) return std::nullopt;
    return std::string(kNames[value.index()]) + " where the game keeps " + kNames[wanted];
}

int ReportNegativeBalances(const Prefs& prefs, Log& log) {
    std::string found;
    int n = 0;
    for (const StoredKeyInfo& row : kRegistry) {
        if (!row.balance || !prefs.HasKey(row.name)) continue;
        const std::int32_t v = prefs.GetInt(row.name, 0);
        if (v >= 0) continue;
        // The comma goes before every entry but the first, so all negative balances share one log
        // line.
        found += (n++ ? ", " : "") + std::string(row.name) + " " + std::to_string(v);
    }
    if (n > 0) log.Error("settings store: balances below zero read as 0: " + found);
    return n;
}

}  // namespace dl
