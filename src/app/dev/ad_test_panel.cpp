/*
 * Draws the advert test window and turns clicks into deferred actions. OnGUI reads the service's
 * state to draw, and appends a named action to `later` for each control used; nothing is shown,
 * hidden or switched while drawing. Shows and hides go through AdsManager, so its checks and
 * traces apply, while availability, the card and focus are set on the services directly. An action
 * finds its target again when it runs, because that may have gone since the click, and can return
 * a text saying why it did nothing.
 */
#include "app/dev/ad_test_panel.hpp"

#include <array>
#include <cstdio>
#include <string>

#include "ads/ad_placement.hpp"
#include "ads/ads_manager.hpp"
#include "app/dev/clickable_gui.hpp"
#include "platform/engine.hpp"
#include "platform/services/platform_services.hpp"

namespace dl::app {

namespace {

using services::AdKind;
using services::AdsMode;

struct KindControl {
    AdKind kind;
    const char* name;  // in the controls' names
    const char* text;
};
// The order here is the order of the buttons and checkboxes. A kind added here also needs a case
// in Show(), or its button does nothing and reports nothing.
constexpr std::array<KindControl, 4> kKinds{{{AdKind::Interstitial, "interstitial", "Inter"},
                                             {AdKind::RewardedVideo, "rewarded", "Video"},
                                             {AdKind::Banner, "banner", "Banner"},
                                             {AdKind::AppOpen, "appopen", "App-open"}}};

// OnGUI counts from 0 up to this value, so it must name the last enumerator and the values must
// have no gaps. A placement added after it gets no row until this is changed.
constexpr AdPlacement kLastPlacement = AdPlacement::AppExit;

// An empty result means that the request was passed on, not that an advert appeared: the manager
// may still find none available, or the service may refuse it.
std::optional<std::string> Show(AdKind kind, AdPlacement placement) {
    AdsManager* ads = AdsManager::Instance;
    if (!ads) return "no ads manager yet";
    switch (kind) {
        case AdKind::Interstitial:
            ads->SHOW_INTERTITIAL(placement);
            break;
        case AdKind::RewardedVideo:
            ads->SHOW_REWARDED(placement);
            break;
        case AdKind::Banner:
            ads->SHOW_BANNER(placement);
            break;
        case AdKind::AppOpen:
            ads->SHOW_APPOPEN(placement);
            break;
    }
    return std::nullopt;
}

// A kind that has fill again is asked for, as the manager asks after a failed load; banners need
// no load.
void LoadWhatIsMissing(services::LocalAdsService& ads) {
    AdsManager* manager = AdsManager::Instance;
    if (!manager) return;
    // Both conditions count: a kind without fill is left alone, and one already loaded is not
    // requested again.
    if (ads.HasFill(AdKind::Interstitial) && !ads.IsLoaded(AdKind::Interstitial))
        manager->LOAD_INTERSTITIAL();
    if (ads.HasFill(AdKind::RewardedVideo) && !ads.IsLoaded(AdKind::RewardedVideo))
        manager->LOAD_REWARDED();
    if (ads.HasFill(AdKind::AppOpen) && !ads.IsLoaded(AdKind::AppOpen)) manager->LOAD_APPOPEN();
}

}  // namespace

void AdTestPanel::OnGUI(DevGui& gui, std::vector<DevAction>& later) {
    services::PlatformServices* services = services::Find(engine_);
    // EndWindow is called on every way out, also when BeginWindow returns false, so that the two
    // stay paired.
    if (!gui.BeginWindow("Adverts", {8.0f, 60.0f}, {560.0f, 520.0f})) {
        gui.EndWindow();
        return;
    }
    if (!services) {
        gui.Text("No ads service.");
        gui.EndWindow();
        return;
    }
    services::LocalAdsService& ads = services->localAds();
    // Remembered once, when the service is first seen and before this panel can change the cap.
    // With a cap of 60, "all" sets 0 and "default" brings back 60; reading it later could pick up
    // the 0.
    if (!configuredCap_) configuredCap_ = ads.interstitialCap();
    // The actions capture this reference instead of `this`, so they do not depend on the panel
    // when they run.
    Engine& engine = engine_;

    if (gui.Header("Show at a placement")) {
        std::string text;
        for (int p = 0; p <= static_cast<int>(kLastPlacement); ++p) {
            const auto placement = static_cast<AdPlacement>(p);
            const std::string_view where = ToString(placement);
            gui.BeginHorizontal();
            gui.Label(where, 110.0f);
            for (const KindControl& k : kKinds) {
                // One buffer serves all the buttons. An interstitial at Pause gives
                // "Inter##interstitial pause": the first part repeats in every row, the second
                // makes the control unique.
                text.assign(k.text).append("##").append(k.name).append(" ").append(where);
                if (gui.Button(text)) {
                    // The name is copied into its own string because `text` is overwritten for the
                    // next button; kind and placement are captured by value for the same reason.
                    later.push_back({std::string(ControlName(text)), false,
                                     [kind = k.kind, placement] { return Show(kind, placement); }});
                }
            }
            gui.EndHorizontal();
        }
        gui.BeginHorizontal();
        if (gui.Button("Hide banner##hide banner"))
            later.push_back({"hide banner", false, []() -> std::optional<std::string> {
                                 if (!AdsManager::Instance) return "no ads manager yet";
                                 AdsManager::Instance->HIDE_BANNER();
                                 return std::nullopt;
                             }});
        if (gui.Button("Hide all##hide all"))
            later.push_back({"hide all", false, []() -> std::optional<std::string> {
                                 if (!AdsManager::Instance) return "no ads manager yet";
                                 AdsManager::Instance->HIDE_ALL_ADS();
                                 return std::nullopt;
                             }});
        gui.EndHorizontal();
    }

    if (gui.Header("Availability")) {
        // The --ads choices; "default" is the game without the option (capped interstitials).
        struct Mode {
            const char* text;
            const char* name;
            AdsMode mode;
            bool capped;
        };
        // Only "all" lifts the cap. "default" has the same fill mode but keeps it, which is the
        // whole difference between the two.
        static constexpr Mode kModes[] = {
            {"all##ads all", "ads all", AdsMode::All, false},
            {"none##ads none", "ads none", AdsMode::None, true},
            {"no video##ads no-video", "ads no-video", AdsMode::NoVideo, true},
            {"default##ads default", "ads default", AdsMode::All, true}};
        gui.BeginHorizontal();
        gui.Label("--ads", 110.0f);
        for (const Mode& m : kModes) {
            if (gui.Button(m.text)) {
                // The cap is copied at the click, so the action uses the remembered value without
                // reaching back into the panel.
                later.push_back(
                    {m.name, false,
                     [&engine, m, cap = *configuredCap_]() -> std::optional<std::string> {
                         auto* s = services::Find(engine);
                         if (!s) return "no ads service";
                         s->localAds().SetMode(m.mode);
                         // Set on every switch, so that leaving "all" for another mode restores
                         // the cap.
                         s->localAds().SetInterstitialCap(m.capped ? cap : 0.0f);
                         // Comes after the mode is set, because it decides by the fill that
                         // results.
                         LoadWhatIsMissing(s->localAds());
                         return std::nullopt;
                     }});
            }
        }
        gui.EndHorizontal();
        gui.BeginHorizontal();
        std::string text;
        for (const KindControl& k : kKinds) {
            text.assign(k.text).append("##fill ").append(k.name);
            const bool on = ads.HasFill(k.kind);
            // The checkbox returns the state the user wants, so a difference means a click. The
            // action stores that wanted value instead of toggling, and gives the same result if it
            // is run twice; the box follows once the service has changed.
            if (gui.Checkbox(text, on) != on) {
                later.push_back(
                    {std::string(ControlName(text)), false,
                     [&engine, kind = k.kind, fill = !on]() -> std::optional<std::string> {
                         auto* s = services::Find(engine);
                         if (!s) return "no ads service";
                         s->localAds().SetFill(kind, fill);
                         LoadWhatIsMissing(s->localAds());
                         return std::nullopt;
                     }});
            }
        }
        gui.EndHorizontal();
        char line[96];
        // Banners are left out because they need no load. The cap is rounded to whole seconds, and
        // snprintf cuts the text to the buffer if it ever grows too long.
        std::snprintf(line, sizeof line, "loaded: %s %s %s; interstitial cap %.0f s",
                      ads.IsLoaded(AdKind::Interstitial) ? "inter" : "-",
                      ads.IsLoaded(AdKind::RewardedVideo) ? "video" : "-",
                      ads.IsLoaded(AdKind::AppOpen) ? "app-open" : "-", ads.interstitialCap());
        gui.Text(line);
    }

    if (gui.Header("On screen")) {
        const auto& showing = ads.showing();
        std::string now = "card: ";
        now += showing
                   ? std::string(services::ToString(showing->kind)) + " at " + showing->placement
                   : std::string("none");
        gui.Text(now);
        gui.BeginHorizontal();
        // Builds the action for both video buttons. The card is checked when the action runs, not
        // when the button is drawn, since it may have closed in between; `kind` is read only after
        // showing() is known to hold a card.
        const auto finish = [&engine](bool watched) {
            return [&engine, watched]() -> std::optional<std::string> {
                auto* s = services::Find(engine);
                if (!s || !s->localAds().showing() ||
                    s->localAds().showing()->kind != AdKind::RewardedVideo)
                    return "no rewarded video is on screen";
                if (watched) {
                    s->localAds().FinishCard();
                } else {
                    s->localAds().CloseCard();
                }
                return std::nullopt;
            };
        };
        if (gui.Button("Complete video##video complete"))
            later.push_back({"video complete", false, finish(true)});
        if (gui.Button("Fail video##video fail"))
            later.push_back({"video fail", false, finish(false)});
        // Taken from the focus service, so the box also follows changes made elsewhere. Ticking it
        // reports focus lost; unticking it reports focus gained, the change AdsManager listens for
        // to show its app-open advert.
        const bool background = !services->focus().hasFocus();
        if (gui.Checkbox("In the background##background", background) != background) {
            later.push_back({"background", false, [&engine, to = !background] {
                                 if (auto* s = services::Find(engine))
                                     s->focus().OnApplicationFocus(!to);
                                 return std::optional<std::string>();
                             }});
        }
        gui.EndHorizontal();
    }
    gui.EndWindow();
}

}  // namespace dl::app
