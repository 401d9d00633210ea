/*
 * Turns the game's requests for adverts into calls on the ads service and answers the signals that
 * come back. Awake claims Instance and keeps a reference to the services object, OnEnable connects
 * the signal handlers, and Start initialises the service, so the handlers have to be in place
 * before it reports ready. That report starts the first loads; later failures and closings of
 * interstitials and app-open adverts start reloads. A rewarded video runs from CallRewardedAd,
 * which records the listener, through SHOW_REWARDED to internalRewardedComplete. The flag
 * otherAdCalled ties the shows to OnApplicationPause.
 */
#include "ads/ads_manager.hpp"

#include "core/stored_keys.hpp"
#include "platform/engine.hpp"
#include "platform/launch.hpp"
#include "platform/services/platform_services.hpp"

namespace dl {

using services::AdKind;

AdsManager* AdsManager::Instance = nullptr;
IRewardedVideoListener* AdsManager::RewardedcallbackObj = nullptr;
std::function<void()> AdsManager::initialisationListener;

namespace {

constexpr const char* kNoVideo = "No Video is Availble, Please Try Later.";

// The scene object of the listener that CallRewardedAd set: once that object is gone the
// listener counts as unset, rather than being called through a dangling pointer.
struct ListenerGuard {
    // Kept only to be compared with RewardedcallbackObj: the guard speaks for that listener and no
    // other.
    const IRewardedVideoListener* listener = nullptr;
    ObjectRef object;
};
ListenerGuard gGuard;

// True only for a listener recorded by CallRewardedAd whose scene object has since gone. A pointer
// written straight into the public static differs from the guard's and is taken as alive, so
// whoever sets it that way must clear it too.
bool ListenerGone() {
    return AdsManager::RewardedcallbackObj && AdsManager::RewardedcallbackObj == gGuard.listener &&
           !gGuard.object;
}

// Statics last as long as the process and would otherwise carry pointers from an earlier game into
// the next. The listener and its guard are cleared together so that they keep describing the same
// object.
const LaunchReset launchReset{[] {
    AdsManager::Instance = nullptr;
    AdsManager::RewardedcallbackObj = nullptr;
    AdsManager::initialisationListener = nullptr;
    gGuard = {};
}};

}  // namespace

// Goes to the service without passing through AdsManager, so it needs no Instance.
bool IsRewardedVideoAvailable(Engine& engine, AdPlacement placement) {
    return services::Ensure(engine).ads().IsAvailable(AdKind::RewardedVideo, ToString(placement));
}

void AdsManager::Awake() {
    // The first manager keeps Instance. The flag is set before Destroy so that OnEnable and Start
    // return at once if they still run on the copy, which then neither subscribes nor initialises
    // the service a second time.
    if (Instance && Instance != this) {
        removed_ = true;
        engine().Destroy(gameObject());
        return;
    }
    Instance = this;
    engine().DontDestroyOnLoad(gameObject());
    // A reference to the object, not a pointer to the component: Services() looks the component up
    // at each use and yields null once the object is gone.
    services_ = services::Ensure(engine()).gameObject().ref();
}

void AdsManager::OnEnable() {
    if (removed_) return;
    services::PlatformServices* s = Services();
    if (!s) return;
    services::AdsService& ads = s->ads();
    // A failed or closed interstitial or app-open advert is asked for again at once.
    auto reload = [this](AdKind kind, const std::string&) {
        if (kind == AdKind::Interstitial) LOAD_INTERSTITIAL();
        if (kind == AdKind::AppOpen) LOAD_APPOPEN();
    };
    // The handlers capture `this`, so the connections are held in members and dropped in
    // OnDisable; none may outlive the component.
    loadFailed_ = ads.loadFailed().Connect(reload);
    closed_ = ads.closed().Connect(reload);
    initialised_ = ads.initialised().Connect([this] { InitialiseAds(); });
    // The signal says "has focus" while the method expects "is paused", hence the negation: focus
    // gained (true) arrives as paused == false, the branch that may show an advert.
    focus_ =
        s->focus().focusChanged().Connect([this](bool hasFocus) { OnApplicationPause(!hasFocus); });
}

void AdsManager::Start() {
    if (removed_) return;
    services::PlatformServices* s = Services();
    if (!s) return;
    // The player's stored answer; a player not asked yet has given no consent.
    s->ads().Initialize(keys::SetConsent.Read(engine().prefs()) == 1);
    // The answer may arrive after this component has been destroyed, so the callback holds an
    // object reference and the log instead of `this`, and does nothing once the object is gone.
    const ObjectRef self = gameObject().ref();
    s->analytics().CheckAndFixDependenciesAsync([self, &log = engine().log()](
                                                    services::DependencyStatus status) {
        // Available needs nothing more: the stand-in has no separate application object to fetch.
        if (!self || status == services::DependencyStatus::Available) return;
        log.Error("Could not resolve all analytics dependencies: " + std::string(ToString(status)));
    });
}

// OnEnable makes the first four connections again; rewardedCompleted_ comes back only with the
// next CallRewardedAd.
void AdsManager::OnDisable() {
    initialised_.Disconnect();
    loadFailed_.Disconnect();
    closed_.Disconnect();
    focus_.Disconnect();
    rewardedCompleted_.Disconnect();
}

void AdsManager::OnDestroy() {
    // Both are cleared only if they point here: a removed copy is destroyed too and must not wipe
    // the first manager's Instance. The listener is this object after CallRewardedAd() without
    // arguments.
    if (Instance == this) Instance = nullptr;
    if (RewardedcallbackObj == this) RewardedcallbackObj = nullptr;
}

services::PlatformServices* AdsManager::Services() const {
    GameObject* o = services_.get();
    return o ? o->GetComponent<services::PlatformServices>() : nullptr;
}

services::AdsService* AdsManager::Ads() const {
    services::PlatformServices* s = Services();
    return s ? &s->ads() : nullptr;
}

void AdsManager::TraceOp(std::string_view op, AdPlacement placement) const {
    engine().trace().Event("ad", {{"op", op}, {"placement", ToString(placement)}});
}

void AdsManager::TraceOp(std::string_view op, AdPlacement placement, std::string_view outcome,
                         bool value) const {
    engine().trace().Event("ad",
                           {{"op", op}, {"placement", ToString(placement)}, {outcome, value}});
}

void AdsManager::SetUserConsent(bool consent) {
    engine().trace().Event("ad", {{"op", "SetUserConsent"}, {"consent", consent}});
    if (auto* ads = Ads()) ads->SetUserConsent(consent);
}

// The loads are requested before the listener is called, so a listener that shows or loads adverts
// itself acts after them.
void AdsManager::InitialiseAds() {
    engine().trace().Event("ad", {{"op", "InitialiseAds"}});
    LOAD_INTERSTITIAL(AdPlacement::Default);
    LOAD_REWARDED();
    LOAD_APPOPEN(AdPlacement::Default);
    if (initialisationListener) initialisationListener();
}

// The argument is ignored: both the trace and the load use Default, whichever placement is passed.
void AdsManager::LOAD_INTERSTITIAL(AdPlacement /*p*/) {
    TraceOp("LOAD_INTERSTITIAL", AdPlacement::Default);
    if (auto* ads = Ads()) ads->Load(AdKind::Interstitial, ToString(AdPlacement::Default));
}

void AdsManager::LOAD_REWARDED() {
    TraceOp("LOAD_REWARDED", AdPlacement::Default);
    if (auto* ads = Ads()) ads->Load(AdKind::RewardedVideo, ToString(AdPlacement::Default));
}

void AdsManager::LOAD_APPOPEN(AdPlacement /*p*/) {
    TraceOp("LOAD_APPOPEN", AdPlacement::Default);
    if (auto* ads = Ads())
        ads->Load(AdKind::AppOpen, ToString(AdPlacement::Default), screenOrientation);
}

void AdsManager::SHOW_INTERTITIAL(AdPlacement placeHolder) {
    auto* ads = Ads();
    // A missing service counts as "not available", so wherever `available` is true `ads` may be
    // dereferenced without another null check.
    const bool available = ads && ads->IsAvailable(AdKind::Interstitial, ToString(placeHolder));
    // The service refuses a show within its frequency cap; asked here only so the trace says why.
    if (available && ads->IsCapped(AdKind::Interstitial, ToString(placeHolder))) {
        engine().trace().Event("ad", {{"op", "SHOW_INTERTITIAL"},
                                      {"placement", ToString(placeHolder)},
                                      {"shown", false},
                                      {"capped", true}});
    } else {
        TraceOp("SHOW_INTERTITIAL", placeHolder, "shown", available);
    }
    if (!available) return;
    ads->Show(AdKind::Interstitial, ToString(placeHolder));
    otherAdCalled = true;
}

// Leaves otherAdCalled alone, unlike the interstitial and rewarded shows: this is the advert that
// the flag holds back.
void AdsManager::SHOW_APPOPEN(AdPlacement placeHolder) {
    auto* ads = Ads();
    const bool available = ads && ads->IsAvailable(AdKind::AppOpen, ToString(placeHolder));
    TraceOp("SHOW_APPOPEN", placeHolder, "shown", available);
    if (available) ads->Show(AdKind::AppOpen, ToString(placeHolder), screenOrientation);
}

void AdsManager::SHOW_REWARDED(AdPlacement placeHolder) {
    auto* ads = Ads();
    const bool available = ads && ads->IsAvailable(AdKind::RewardedVideo, ToString(placeHolder));
    TraceOp("SHOW_REWARDED", placeHolder, "shown", available);
    if (!available) return;
    ads->Show(AdKind::RewardedVideo, ToString(placeHolder));
    otherAdCalled = true;
}

void AdsManager::SHOW_BANNER(AdPlacement placeHolder) {
    TraceOp("SHOW_BANNER", placeHolder);
    auto* ads = Ads();
    if (!ads) return;
    // Every request replaces the banner before it: at most one handle is ever held.
    if (bannerView) {
        ads->HideBanner(*bannerView);
        bannerView.reset();
    }
    // No availability check here, unlike the other kinds; the new handle is stored first so that
    // HIDE_BANNER can find it later.
    bannerView = ads->CreateBannerView();
    ads->ShowBanner(*bannerView, ToString(placeHolder));
}

void AdsManager::HIDE_BANNER() {
    engine().trace().Event("ad", {{"op", "HIDE_BANNER"}});
    auto* ads = Ads();
    // The handle stays: the next SHOW_BANNER hides it again and replaces it.
    if (ads && bannerView) ads->HideBanner(*bannerView);
}

void AdsManager::HIDE_ALL_ADS() {
    engine().trace().Event("ad", {{"op", "HIDE_ALL_ADS"}});
    if (auto* ads = Ads()) ads->HideAll();
}

bool AdsManager::CallRewardedAd(Component* callingScript) {
    auto* ads = Ads();
    const bool available =
        ads && ads->IsAvailable(AdKind::RewardedVideo, ToString(AdPlacement::Reward));
    TraceOp("CallRewardedAd", AdPlacement::Reward, "started", available);
    // Refused before the listener is touched, so a failed request leaves the earlier listener and
    // subscription as they were. The load gives a later attempt a chance of finding a video.
    if (!available) {
        LOAD_REWARDED();
        if (services::PlatformServices* s = Services()) s->notice().Show(kNoVideo);
        return false;
    }
    if (callingScript) {
        // A caller that is no listener clears the listener; no caller leaves the last one.
        RewardedcallbackObj = dynamic_cast<IRewardedVideoListener*>(callingScript);
        // The guard is renewed with every change of listener. If the cast gave null,
        // ListenerGone() is false and the completion simply finds nobody to tell.
        gGuard = {RewardedcallbackObj, callingScript->gameObject().ref()};
    }
    // Assigning drops the previous subscription: one completion, one call, however many requests.
    rewardedCompleted_ = ads->rewardedCompleted().Connect(
        [this](const std::string& p) { internalRewardedComplete(p); });
    // Comes last: listener and subscription must be in place before a completion can arrive.
    SHOW_REWARDED(AdPlacement::Reward);
    return true;
}

void AdsManager::CallInterstitialAd(AdPlacement placeHolder) { SHOW_INTERTITIAL(placeHolder); }
void AdsManager::CallBannerAd(AdPlacement placeHolder) { SHOW_BANNER(placeHolder); }
void AdsManager::CallIntAd() { SHOW_INTERTITIAL(AdPlacement::MainMenu); }
void AdsManager::CallRewardedAd() { CallRewardedAd(this); }
void AdsManager::CallBannerAd() { SHOW_BANNER(AdPlacement::MainMenu); }
void AdsManager::CallBigBannerAd() { SHOW_BANNER(AdPlacement::SelectionScene); }

void AdsManager::internalRewardedComplete(const std::string& /*p*/) {
    // The requester may have been destroyed while the video played. Clearing the pointer first
    // keeps the call below off a dead object and lets the trace report that there was no listener.
    if (ListenerGone()) RewardedcallbackObj = nullptr;
    engine().trace().Event(
        "ad", {{"op", "internalRewardedComplete"}, {"listener", RewardedcallbackObj != nullptr}});
    if (!RewardedcallbackObj) return;
    RewardedcallbackObj->RewardedVideoComplete();
    LOAD_REWARDED();
}

void AdsManager::RewardedVideoComplete() {
    engine().log().Debug("rewarded video watched; the ads manager grants nothing");
}

void AdsManager::OnApplicationPause(bool paused) {
    if (paused) return;
    // Example: an interstitial sets the flag, the next return to the foreground only clears it,
    // and the return after that asks for an app-open advert at AppExit.
    if (!otherAdCalled) {
        if (Instance) Instance->SHOW_APPOPEN(AdPlacement::AppExit);
    } else {
        otherAdCalled = false;
    }
}

}  // namespace dl
