#pragma once
// The ads mediation service as a local stand-in. Adverts "load" after a short real-time delay;
// interstitials, app-open adverts and rewarded videos are a full-screen card with a countdown and
// a close button; banners are a strip across the bottom of the screen. Everything is made of
// widgets under the services object, so the renderer draws them and the event system clicks them.
//
// A shown advert is used up: the next show of that kind needs another load. Interstitials and
// app-open adverts are reloaded by the ads manager; a rewarded video is cached again by the service
// itself once it closes, as mediation services do, since the game asks for another only after a
// video that paid a listener.
#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/game_object.hpp"
#include "platform/services/ads_service.hpp"

namespace dl {
class Engine;
class Button;
class Input;
class Text;
}  // namespace dl

namespace dl::services {

struct LocalAdsSettings {
    float initialiseSeconds = 0.2f;
    float loadSeconds = 0.5f;
    // A load that finds no advert takes longer to say so, as a network timeout would; it also
    // paces the manager's immediate reloads when nothing is available.
    float failedLoadSeconds = 2.0f;
    float interstitialSeconds = 3.0f;
    float appOpenSeconds = 3.0f;
    float rewardedSeconds = 5.0f;
    // At most one interstitial per this many seconds of real time, counted from the last one
    // shown, at any placement; 0 shows every one asked for.
    float interstitialCapSeconds = 60.0f;
    int bannerLayer = 100;
    int cardLayer = 200;
};

class LocalAdsService final : public AdsService {
  public:
    struct Showing {
        AdKind kind = AdKind::Interstitial;
        std::string placement;
        double endsAt = 0.0;  // real time
    };

    // Builds its widgets under `canvas`, which must outlive nothing but this service.
    LocalAdsService(Engine& engine, GameObject& canvas, AdsMode mode,
                    LocalAdsSettings settings = {});

    void Initialize(bool userConsent) override;
    void SetUserConsent(bool userConsent) override;
    void Load(AdKind kind, std::string_view placement, ScreenOrientation orientation) override;
    [[nodiscard]] bool IsAvailable(AdKind kind, std::string_view placement) const override;
    [[nodiscard]] bool IsCapped(AdKind kind, std::string_view placement) const override;
    void Show(AdKind kind, std::string_view placement, ScreenOrientation orientation) override;
    [[nodiscard]] BannerView CreateBannerView() override;
    void ShowBanner(BannerView view, std::string_view placement) override;
    void HideBanner(BannerView view) override;
    void HideAll() override;
    void Tick() override;
    [[nodiscard]] bool SuspendsTheGame() const noexcept override { return showing_.has_value(); }
    void TickSuspended(const Input& input) override;

    // --- switches (the --ads option and tests) ---
    void SetMode(AdsMode mode);
    // Whether loads (or, for banners, shows) of that kind find an advert.
    void SetFill(AdKind kind, bool on);
    // Switches one kind off (or back on) at one placement only.
    void SetAvailableAt(AdKind kind, std::string_view placement, bool on);
    [[nodiscard]] bool HasFill(AdKind kind) const noexcept { return fill_[Index(kind)]; }
    // The interstitials' frequency cap (see LocalAdsSettings); 0 shows every one.
    void SetInterstitialCap(float seconds) noexcept { settings_.interstitialCapSeconds = seconds; }
    [[nodiscard]] float interstitialCap() const noexcept {
        return settings_.interstitialCapSeconds;
    }

    // --- what is going on ---
    [[nodiscard]] bool ready() const noexcept { return ready_; }
    [[nodiscard]] bool IsLoaded(AdKind kind) const noexcept { return loaded_[Index(kind)]; }
    [[nodiscard]] const std::optional<Showing>& showing() const noexcept { return showing_; }
    // The placements of the banners on screen, oldest first.
    [[nodiscard]] std::vector<std::string> BannersShown() const;
    // The user-consent flag passed at initialisation or changed since; empty before.
    [[nodiscard]] std::optional<bool> consent() const noexcept { return consent_; }
    // Adverts are personalised only with the user's consent.
    [[nodiscard]] bool personalised() const noexcept { return consent_.value_or(false); }

    // The card's close button: closes the advert now; a rewarded video closed early pays nothing.
    void CloseCard();
    // Ends the card as if it had run its time: a rewarded video counts as watched to the end
    // (a developer aid).
    void FinishCard() { EndCard(true); }

  private:
    enum class Note : std::uint8_t { Initialised, Loaded, LoadFailed, Closed, Completed };
    struct Pending {
        double due = 0.0;
        Note note = Note::Loaded;
        AdKind kind = AdKind::Interstitial;
        std::string placement;
    };
    struct Banner {
        BannerView view;
        std::string placement;
        ObjectRef strip;
    };

    static constexpr std::size_t Index(AdKind k) noexcept { return static_cast<std::size_t>(k); }
    [[nodiscard]] double Now() const noexcept;
    void Post(double delay, Note note, AdKind kind, std::string placement);
    void Deliver(const Pending& p);
    void EndCard(bool watchedToTheEnd);
    void UpdateCountdown();
    // Ends a card whose time is up, or counts it down.
    void TickCard();
    void BuildCard();
    void TraceAd(std::string_view op, AdKind kind, std::string_view placement) const;

    Engine& engine_;
    GameObject& canvas_;
    LocalAdsSettings settings_;
    std::array<bool, 4> fill_{};
    std::array<bool, 4> loaded_{};
    std::set<std::pair<AdKind, std::string>> blocked_;
    bool ready_ = false;
    std::optional<bool> consent_;

    std::vector<Pending> pending_;
    std::vector<Pending> due_;  // reused by Tick

    std::optional<Showing> showing_;
    std::optional<double> lastInterstitialAt_;  // real time
    int shownSeconds_ = -1;
    ObjectRef card_;
    Text* cardTitle_ = nullptr;
    Text* cardLine_ = nullptr;
    Text* cardCountdown_ = nullptr;
    Text* cardConsent_ = nullptr;
    Button* cardClose_ = nullptr;
    bool closePressed_ = false;  // the pointer went down on the close button

    std::uint64_t nextBannerId_ = 1;
    std::vector<Banner> banners_;
};

}  // namespace dl::services
