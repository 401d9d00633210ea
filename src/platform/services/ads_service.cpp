/*
 * Maps advert kinds and modes to fixed text, and text back to a mode through the same table of
 * names.
 */
#include "platform/services/ads_service.hpp"

namespace dl::services {

std::string_view ToString(AdKind kind) noexcept {
    switch (kind) {
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::RewardedVideo:
            return "rewarded video";
        case AdKind::Banner:
            return "banner";
        case AdKind::AppOpen:
            return "app open";
    }
    return "?";
}

std::string_view ToString(AdsMode mode) noexcept {
    switch (mode) {
        case AdsMode::All:
            return "all";
        case AdsMode::None:
            return "none";
        case AdsMode::NoVideo:
            return "no-video";
    }
    return "?";
}

// Compares with ToString's own output, so both directions agree. The match is exact: "no-video"
// gives NoVideo, while "No-Video" or an empty text gives nullopt.
std::optional<AdsMode> ParseAdsMode(std::string_view text) noexcept {
    for (AdsMode m : {AdsMode::All, AdsMode::None, AdsMode::NoVideo}) {
        if (ToString(m) == text) return m;
    }
    return std::nullopt;
}

}  // namespace dl::services
