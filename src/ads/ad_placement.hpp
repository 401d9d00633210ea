#pragma once
// The named slots the game shows adverts in. The service picks and counts adverts by these names.
#include <cstdint>
#include <optional>
#include <string_view>

namespace dl {

enum class AdPlacement : std::uint8_t {
    Default,         // pre-loading and every reload
    MainMenu,        // banner while the menu is shown
    SelectionScene,  // CallBigBannerAd
    Loading1,        // interstitial when Play is tapped
    Loading2,        // interstitial when the character selection opens
    Pause,           // banner and interstitial when a run is paused
    Failure,         // banner and interstitial when the game-over panel opens
    Reward,          // every rewarded video
    AppExit,         // app-open advert on return to the foreground
};

// "default", "main menu", "selection scene", "loading 1", "loading 2", "pause", "failure",
// "reward", "app exit": the names the service and the trace see.
[[nodiscard]] std::string_view ToString(AdPlacement placement) noexcept;
[[nodiscard]] std::optional<AdPlacement> ParseAdPlacement(std::string_view name) noexcept;

}  // namespace dl
