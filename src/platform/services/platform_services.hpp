#pragma once
// The outside services the game talks to (ads mediation, analytics, the on-screen notice, opening
// an address, application focus, the device clock), held by one component on an object kept
// across scene loads. Its widgets hang under that object, so they are drawn over every scene. The
// app installs it before the first scene with what the command line asks for; game code finds it
// through the engine, and code that finds none installs the default stand-ins.
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/component.hpp"
#include "platform/services/ads_service.hpp"
#include "platform/services/analytics_service.hpp"
#include "platform/services/app_focus.hpp"
#include "platform/services/device_clock.hpp"
#include "platform/services/local_ads_service.hpp"
#include "platform/services/notice.hpp"
#include "platform/services/url_opener.hpp"
#include "platform/signal.hpp"

namespace dl {
class Engine;
}

namespace dl::services {

struct ServicesConfig {
    AdsMode ads = AdsMode::All;
    LocalAdsSettings adsSettings;
    // The analytics file; empty sends events to the trace only.
    std::filesystem::path analyticsFile;
    // False: addresses are recorded and traced but nothing is started (headless runs and tests).
    bool openAddresses = false;
    float noticeSeconds = 2.5f;
    // The device clock starts at this local time and goes on with the app's clock; empty: the
    // machine's own clock.
    std::optional<LocalTime> clockStart;
};

class PlatformServices final : public Component {
  public:
    [[nodiscard]] AdsService& ads() noexcept { return *ads_; }
    [[nodiscard]] AnalyticsService& analytics() noexcept { return *analytics_; }
    [[nodiscard]] Notice& notice() noexcept { return *notice_; }
    [[nodiscard]] UrlOpener& urls() noexcept { return *urls_; }
    [[nodiscard]] AppFocus& focus() noexcept { return focus_; }
    [[nodiscard]] DeviceClock& clock() noexcept { return *clock_; }
    // The stand-ins themselves, for their switches and state.
    [[nodiscard]] LocalAdsService& localAds() noexcept { return *ads_; }
    [[nodiscard]] FileAnalytics& fileAnalytics() noexcept { return *analytics_; }
    [[nodiscard]] ScreenNotice& screenNotice() noexcept { return *notice_; }

    // Opens a web address (see UrlOpener) and reports it as a `url` trace event.
    bool OpenURL(std::string_view address);

    // Delivers the services' notifications, once a frame, on the game loop.
    void Update() override;

    // A full-screen advert covers the game: the app runs SuspendedFrame instead of game frames.
    [[nodiscard]] bool GameSuspended() const noexcept { return ads_->SuspendsTheGame(); }
    void SuspendedFrame();

  private:
    friend PlatformServices& Install(Engine& engine, const ServicesConfig& config);
    void Setup(const ServicesConfig& config);

    std::unique_ptr<LocalAdsService> ads_;
    std::unique_ptr<FileAnalytics> analytics_;
    std::unique_ptr<ScreenNotice> notice_;
    std::unique_ptr<UrlOpener> urls_;
    std::unique_ptr<DeviceClock> clock_;
    AppFocus focus_;
    ScopedConnection focusTrace_;
};

// Makes the services object (kept across scene loads). If one exists already it is returned
// unchanged and the new configuration is ignored, with an error in the log.
PlatformServices& Install(Engine& engine, const ServicesConfig& config);
[[nodiscard]] PlatformServices* Find(const Engine& engine);
// The installed services, or the default stand-ins (everything available, events to the trace).
PlatformServices& Ensure(Engine& engine);

}  // namespace dl::services
