#pragma once
// The game's one advertising component, between the game and the ads mediation service: shows
// interstitials and banners at placements, plays rewarded videos and tells their requester when
// one was watched to the end, and shows an app-open advert when the application returns to the
// foreground. It starts the analytics service too, and passes the player's consent answer on to the
// service (the stored one at start-up, then every change). The first one made becomes Instance and
// is kept across scene loads; any later one removes itself.
//
// It pays out nothing itself: whoever asks for a rewarded video decides what it is worth.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ads/ad_placement.hpp"
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/services/ads_service.hpp"
#include "platform/signal.hpp"

namespace dl {

class Engine;
namespace services {
class PlatformServices;
}

class IRewardedVideoListener {
  public:
    virtual ~IRewardedVideoListener() = default;
    // A rewarded video this object asked for was watched to the end.
    virtual void RewardedVideoComplete() = 0;
};

// The ads mediation service's own answer, whether a rewarded video is ready at `placement`: the
// run controller asks the service directly before it calls CallRewardedAd.
[[nodiscard]] bool IsRewardedVideoAvailable(Engine& engine,
                                            AdPlacement placement = AdPlacement::Reward);

class AdsManager : public Component, public IRewardedVideoListener {
  public:
    enum class RewardedVideoType : std::int32_t {
        None = 0,
        OneEnergy = 1,
        Coins2x = 2,
        Plus2Gems = 3,
        Plus100Coins = 4
    };

    static AdsManager* Instance;
    // Told when a rewarded video has been watched to the end; null means nobody is.
    static IRewardedVideoListener* RewardedcallbackObj;
    // Called once the service reports that it is ready. Nothing in the game sets one.
    static std::function<void()> initialisationListener;

    // The banner currently asked of the service; a new handle for every banner request.
    std::optional<services::BannerView> bannerView;
    // Nothing sets or reads it.
    RewardedVideoType rewardedVideoType = RewardedVideoType::None;
    services::ScreenOrientation screenOrientation = services::ScreenOrientation::Portrait;
    // From an interstitial or rewarded video being shown until the next return to the foreground,
    // which then shows no app-open advert.
    bool otherAdCalled = false;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void InitialiseAds();
    // The player's consent answer changed: the service serves personalised adverts only with it.
    void SetUserConsent(bool consent);
    void LOAD_INTERSTITIAL(AdPlacement p = AdPlacement::Default);
    void LOAD_REWARDED();
    void LOAD_APPOPEN(AdPlacement p = AdPlacement::Default);
    void SHOW_INTERTITIAL(AdPlacement placeHolder);
    void SHOW_APPOPEN(AdPlacement placeHolder);
    void SHOW_REWARDED(AdPlacement placeHolder);
    void SHOW_BANNER(AdPlacement placeHolder);
    void HIDE_BANNER();
    void HIDE_ALL_ADS();
    // Plays a rewarded video at the reward placement for `callingScript` (which may be null);
    // true if one was started. The video plays after this returns.
    bool CallRewardedAd(Component* callingScript);
    void CallInterstitialAd(AdPlacement placeHolder);
    void CallBannerAd(AdPlacement placeHolder);
    // The variants without arguments, for interface buttons.
    void CallIntAd();
    void CallRewardedAd();
    void CallBannerAd();
    void CallBigBannerAd();
    // The service's rewarded-video-completed notification.
    void internalRewardedComplete(const std::string& p);
    // For CallRewardedAd() without arguments; a video watched that way grants nothing.
    void RewardedVideoComplete() override;

    // The platform's pause and resume of the application.
    void OnApplicationPause(bool paused);

    // True for a copy that found another Instance and is removing itself.
    [[nodiscard]] bool removed() const noexcept { return removed_; }

  private:
    [[nodiscard]] services::PlatformServices* Services() const;
    [[nodiscard]] services::AdsService* Ads() const;
    void TraceOp(std::string_view op, AdPlacement placement) const;
    void TraceOp(std::string_view op, AdPlacement placement, std::string_view outcome,
                 bool value) const;

    bool removed_ = false;
    ObjectRef services_;
    ScopedConnection initialised_;
    ScopedConnection loadFailed_;
    ScopedConnection closed_;
    ScopedConnection focus_;
    ScopedConnection rewardedCompleted_;
};

}  // namespace dl
