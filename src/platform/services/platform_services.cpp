/*
 * Creates the services, keeps them on one component and drives them every frame. Install runs
 * Setup before handing the component out, and that order matters: the accessors and Update use
 * pointers that Setup alone fills. In suspended frames just the ads are ticked, so analytics and
 * notices wait for the next Update.
 */
#include "platform/services/platform_services.hpp"

#include "platform/engine.hpp"

namespace dl::services {

void PlatformServices::Setup(const ServicesConfig& config) {
    Engine& e = engine();
    auto& canvas = e.CreateObject("ServicesCanvas", &gameObject());
    ads_ = std::make_unique<LocalAdsService>(e, canvas, config.ads, config.adsSettings);
    analytics_ =
        std::make_unique<FileAnalytics>(config.analyticsFile, e.trace(), e.time(), e.log());
    notice_ = std::make_unique<ScreenNotice>(e, canvas, config.noticeSeconds);
    if (config.openAddresses) {
        urls_ = MakeSystemUrlOpener();
    } else {
        urls_ = std::make_unique<RecordingUrlOpener>();
    }
    if (config.clockStart) {
        clock_ = std::make_unique<DrivenDeviceClock>(*config.clockStart, e.time());
    } else {
        clock_ = std::make_unique<SystemDeviceClock>();
    }
    // The connection is kept in a member so that tracing goes on after Setup returns. The listener
    // holds a reference to the engine, which must outlive it.
    focusTrace_ = focus_.focusChanged().Connect([&e](bool hasFocus) {
        e.trace().Event("focus", {{"focus", hasFocus}});
    });
}

bool PlatformServices::OpenURL(std::string_view address) {
    const bool opened = urls_->Open(address);
    // Traced before the failure check, so refused addresses appear too, with opened false.
    engine().trace().Event("url", {{"url", address}, {"opened", opened}});
    if (!opened) engine().log().Error("cannot open the address " + std::string(address));
    return opened;
}

void PlatformServices::SuspendedFrame() { ads_->TickSuspended(engine().input()); }

void PlatformServices::Update() {
    ads_->Tick();
    analytics_->Tick();
    notice_->Tick();
}

PlatformServices& Install(Engine& engine, const ServicesConfig& config) {
    if (PlatformServices* existing = Find(engine)) {
        engine.log().Error("the platform services are installed already; keeping the first ones");
        return *existing;
    }
    auto& holder = engine.CreateObject("PlatformServices");
    engine.DontDestroyOnLoad(holder);
    auto& services = holder.AddComponent<PlatformServices>();
    services.Setup(config);
    return services;
}

PlatformServices* Find(const Engine& engine) {
    return engine.FindObjectOfType<PlatformServices>(true);
}

// Calling this before Install settles on the defaults: a later Install finds this object and
// ignores its own configuration.
PlatformServices& Ensure(Engine& engine) {
    if (PlatformServices* existing = Find(engine)) return *existing;
    return Install(engine, ServicesConfig{});
}

}  // namespace dl::services
