#pragma once
// A headless engine with the platform services installed and a small scene holding an ads
// manager, a rewarded-video listener and a component that is not one. The trace goes to a scratch
// file, so tests read the `ad` and `analytics` events the way a bug report would.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/ads_manager.hpp"
#include "platform/engine.hpp"
#include "platform/services/platform_services.hpp"
#include "platform/ui.hpp"
#include "support/harness.hpp"
#include "support/process.hpp"

namespace dl::test {

struct VideoListener : Component, IRewardedVideoListener {
    int completed = 0;
    std::int64_t completedAtFrame = -1;
    void RewardedVideoComplete() override {
        ++completed;
        completedAtFrame = engine().time().frameCount();
    }
};

struct NotAListener : Component {};

struct AdsWorld {
    Harness h;
    ScratchDir dir;
    services::PlatformServices* svc = nullptr;

    explicit AdsWorld(services::AdsMode mode = services::AdsMode::All,
                      services::LocalAdsSettings settings = {}) {
        h.engine().trace().Open(dir / "trace.jsonl");
        services::ServicesConfig config;
        config.ads = mode;
        config.adsSettings = settings;
        config.analyticsFile = dir.path() / "analytics.jsonl";
        svc = &services::Install(h.engine(), config);
        h.engine().RegisterScene("Ads", [](Engine& e) {
            e.CreateObject("EventSystem").AddComponent<EventSystem>();
            e.CreateObject("AdsManager").AddComponent<AdsManager>();
            e.CreateObject("Listener").AddComponent<VideoListener>();
            e.CreateObject("Other").AddComponent<NotAListener>();
        });
    }

    void Load() {
        h.engine().LoadSceneNow("Ads");
        h.Step();
    }
    // Initialisation (0.2 s) and the first loads (0.5 s) are over.
    void LoadAndWaitUntilReady() {
        Load();
        h.RunFor(1.0);
    }

    AdsManager& ads() { return *AdsManager::Instance; }
    services::LocalAdsService& local() { return svc->localAds(); }
    VideoListener& listener() { return *h.engine().FindObjectOfType<VideoListener>(); }
    NotAListener& other() { return *h.engine().FindObjectOfType<NotAListener>(); }

    std::vector<nlohmann::json> Trace(const std::string& name) {
        return Events(ReadTrace(dir / "trace.jsonl"), name);
    }
    // The `ad` events with this op.
    std::vector<nlohmann::json> AdOps(const std::string& op) {
        std::vector<nlohmann::json> out;
        for (auto& e : Trace("ad")) {
            if (e["op"] == op) out.push_back(e);
        }
        return out;
    }
    int Count(const std::string& op) { return static_cast<int>(AdOps(op).size()); }

    // Lost focus, then back: one return to the foreground.
    void ReturnToForeground() {
        svc->focus().OnApplicationFocus(false);
        h.Step();
        svc->focus().OnApplicationFocus(true);
        h.Step();
    }
    // Active objects of that name whose Text reads `text` (the widgets the renderer will draw).
    int ShownTexts(std::string_view text) {
        int n = 0;
        for (Text* t : h.engine().FindObjectsOfType<Text>()) n += t->text() == text ? 1 : 0;
        return n;
    }
};

}  // namespace dl::test
