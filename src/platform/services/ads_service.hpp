#pragma once
// The ads mediation service as the game sees it: loads, availability and shows per advert kind and
// placement, banners through banner-view handles, and notifications that arrive later on the game
// loop, never inside the request that caused them. Placements are plain names: the service knows
// more of them than the game uses.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/signal.hpp"

namespace dl {
class Input;
}

namespace dl::services {

enum class AdKind : std::uint8_t { Interstitial, RewardedVideo, Banner, AppOpen };
[[nodiscard]] std::string_view ToString(AdKind kind) noexcept;

enum class ScreenOrientation : std::uint8_t { Portrait, Landscape };

// What the stand-in has to give: everything, nothing, or everything but rewarded videos
// (the --ads option).
enum class AdsMode : std::uint8_t { All, None, NoVideo };
[[nodiscard]] std::string_view ToString(AdsMode mode) noexcept;
[[nodiscard]] std::optional<AdsMode> ParseAdsMode(std::string_view text) noexcept;

// A banner takes a strip this tall (reference units) across the bottom of the 576 x 1024 screen;
// the interface keeps its panels and buttons above it.
inline constexpr float kBannerStripHeight = 100.0f;

// One banner request; a fresh handle is made for every banner shown.
struct BannerView {
    std::uint64_t id = 0;
    friend bool operator==(BannerView, BannerView) = default;
};

class AdsService {
  public:
    AdsService() = default;
    AdsService(const AdsService&) = delete;
    AdsService& operator=(const AdsService&) = delete;
    virtual ~AdsService() = default;

    // Readiness is reported later through initialised(). Without the user's consent only
    // non-personalised adverts are served.
    virtual void Initialize(bool userConsent) = 0;
    // The user's answer changed; what is shown from now on follows it.
    virtual void SetUserConsent(bool userConsent) = 0;

    virtual void Load(AdKind kind, std::string_view placement,
                      ScreenOrientation orientation = ScreenOrientation::Portrait) = 0;
    [[nodiscard]] virtual bool IsAvailable(AdKind kind, std::string_view placement) const = 0;
    // Whether the service's frequency cap would refuse a show of that kind now. A capped advert
    // stays available (loaded): the show is simply refused, as mediation services do.
    [[nodiscard]] virtual bool IsCapped(AdKind kind, std::string_view placement) const = 0;
    // Shows a loaded advert of that kind, if there is one; the outcome comes as notifications.
    virtual void Show(AdKind kind, std::string_view placement,
                      ScreenOrientation orientation = ScreenOrientation::Portrait) = 0;

    [[nodiscard]] virtual BannerView CreateBannerView() = 0;
    virtual void ShowBanner(BannerView view, std::string_view placement) = 0;
    virtual void HideBanner(BannerView view) = 0;
    virtual void HideAll() = 0;

    // Delivers the notifications that are due; the platform calls it once a frame.
    virtual void Tick() = 0;

    // A full-screen advert is up: the app under it is suspended, as a phone suspends it, until it
    // closes. While it is, TickSuspended runs instead of the game's frame: the advert counts down
    // and takes the pointer; its notifications wait for the game to run again.
    [[nodiscard]] virtual bool SuspendsTheGame() const noexcept = 0;
    virtual void TickSuspended(const Input& input) = 0;

    [[nodiscard]] Sink<> initialised() { return initialised_.sink(); }
    [[nodiscard]] Sink<AdKind, const std::string&> loadFailed() { return loadFailed_.sink(); }
    [[nodiscard]] Sink<AdKind, const std::string&> loaded() { return loaded_.sink(); }
    [[nodiscard]] Sink<AdKind, const std::string&> closed() { return closed_.sink(); }
    // A rewarded video was watched to the end (before its closed notification).
    [[nodiscard]] Sink<const std::string&> rewardedCompleted() { return rewardedCompleted_.sink(); }

  protected:
    void EmitInitialised() { initialised_.Emit(); }
    void EmitLoadFailed(AdKind kind, const std::string& placement) {
        loadFailed_.Emit(kind, placement);
    }
    void EmitLoaded(AdKind kind, const std::string& placement) { loaded_.Emit(kind, placement); }
    void EmitClosed(AdKind kind, const std::string& placement) { closed_.Emit(kind, placement); }
    void EmitRewardedCompleted(const std::string& placement) { rewardedCompleted_.Emit(placement); }

  private:
    Signal<> initialised_;
    Signal<AdKind, const std::string&> loadFailed_;
    Signal<AdKind, const std::string&> loaded_;
    Signal<AdKind, const std::string&> closed_;
    Signal<const std::string&> rewardedCompleted_;
};

}  // namespace dl::services
