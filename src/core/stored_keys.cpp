#include "core/stored_keys.hpp"

#include <array>
#include <charconv>

namespace dl {

namespace {
constexpr std::array kRegistry{
    StoredKeyInfo{keys::BestScore.name, StoredType::Int},
    StoredKeyInfo{keys::BoostPower.name, StoredType::Int},
    StoredKeyInfo{keys::MegnetPower.name, StoredType::Int},
    StoredKeyInfo{keys::GemsCount.name, StoredType::Int},
    StoredKeyInfo{keys::Coins.name, StoredType::Int},
    StoredKeyInfo{keys::IsMute.name, StoredType::Int},
    StoredKeyInfo{keys::IsBought.name, StoredType::Int},
    StoredKeyInfo{keys::PlayerIndex.name, StoredType::Int},
    StoredKeyInfo{keys::PlayerIndex.name, StoredType::Int, true, keys::kCharacterCount},
    StoredKeyInfo{keys::HoverBoard.name, StoredType::Int},
    StoredKeyInfo{keys::Jetpacks.name, StoredType::Int},
    StoredKeyInfo{keys::Magnets.name, StoredType::Int},
    StoredKeyInfo{keys::FirstTimeBoostsGiven.name, StoredType::Int},
    StoredKeyInfo{keys::MTime.name, StoredType::String},
    StoredKeyInfo{keys::MDay.name, StoredType::Int},
    StoredKeyInfo{keys::LastCollectedGift.name, StoredType::Int},
    StoredKeyInfo{keys::FirstDailyReward.name, StoredType::Int},
    StoredKeyInfo{keys::ShowConsent.name, StoredType::Int},
    StoredKeyInfo{keys::SetConsent.name, StoredType::Int},
    StoredKeyInfo{keys::ComingFromOtherScene.name, StoredType::Int},
    StoredKeyInfo{keys::ShowRateUs.name, StoredType::Int},
    StoredKeyInfo{keys::IsCSFirst.name, StoredType::Int},
    StoredKeyInfo{keys::Screenshot.name, StoredType::Int},
    StoredKeyInfo{keys::MusicVolume.name, StoredType::Int},
    StoredKeyInfo{keys::EffectsVolume.name, StoredType::Int},
    StoredKeyInfo{keys::ReducedMotion.name, StoredType::Int},
    StoredKeyInfo{keys::HighContrast.name, StoredType::Int},
    StoredKeyInfo{keys::TextSize.name, StoredType::Int},
    StoredKeyInfo{keys::LeftHanded.name, StoredType::Int},
    StoredKeyInfo{keys::EscapeTipShown.name, StoredType::Int},
    StoredKeyInfo{keys::KeyLeft.name, StoredType::String},
    StoredKeyInfo{keys::KeyRight.name, StoredType::String},
    StoredKeyInfo{keys::KeyJump.name, StoredType::String},
    StoredKeyInfo{keys::KeyRoll.name, StoredType::String},
    StoredKeyInfo{keys::KeyHoverboard.name, StoredType::String},
    StoredKeyInfo{keys::KeyPause.name, StoredType::String},
};

// The names of a pattern row: the prefix, then 0 ... count-1 in decimal with no leading zeros.
bool MatchesPattern(const StoredKeyInfo& row, std::string_view key) {
    if (key.size() <= row.name.size() || key.substr(0, row.name.size()) != row.name) return false;
    const std::string_view digits = key.substr(row.name.size());
    if (digits.size() > 1 && digits.front() == '0') return false;
    int n = -1;
    const auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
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

}  // namespace dl
