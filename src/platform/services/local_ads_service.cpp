/*
 * Plays the part of an ads network with timers and widgets. Requests do not call listeners
 * directly: they post notes with a due time, and Tick delivers those that have come due, changing
 * the state before it tells the listeners. A full-screen advert goes from Load to a loaded flag,
 * then Show uses the flag up and raises the one shared card, and EndCard takes it down and posts
 * the outcome. While the card is up TickSuspended runs its clicks and countdown, but notes wait
 * for the next Tick. Banners skip loading and live in a list, one strip for each view.
 */
#include "platform/services/local_ads_service.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/engine.hpp"
#include "platform/input.hpp"
#include "platform/ui.hpp"

namespace dl::services {

namespace {

constexpr glm::vec2 kScreen{576.0f, 1024.0f};

// The position is relative to the parent. The box is 536 wide and 1.6 times the font size high, so
// a 48-point title gets 76.8.
Text& AddText(Engine& engine, GameObject& parent, const char* name, glm::vec2 at, float fontSize,
              int layer) {
    auto& o = engine.CreateObject(name, &parent);
    o.transform().SetLocalPosition({at.x, at.y, 0.0f});
    auto& t = o.AddComponent<Text>();
    t.size = {kScreen.x - 40.0f, fontSize * 1.6f};
    t.fontSize = fontSize;
    t.layer = layer;
    return t;
}

}  // namespace

LocalAdsService::LocalAdsService(Engine& engine, GameObject& canvas, AdsMode mode,
                                 LocalAdsSettings settings)
    : engine_(engine), canvas_(canvas), settings_(settings) {
    SetMode(mode);
    pending_.reserve(16);
    due_.reserve(16);
    BuildCard();
}

void LocalAdsService::BuildCard() {
    // With the default card layer of 200 the backdrop and blocker are on 200, the texts on 201 and
    // the close button on 202.
    const int layer = settings_.cardLayer;
    auto& card = engine_.CreateObject("AdCard", &canvas_);
    card.transform().SetLocalPosition({kScreen.x / 2, kScreen.y / 2, 0.0f});
    auto& back = card.AddComponent<Image>();
    back.size = kScreen;
    back.color = {0.06f, 0.07f, 0.10f, 0.97f};
    back.layer = layer;
    // Swallows every click that misses the close button, so nothing under the card is pressed.
    auto& blocker = engine_.CreateObject("AdCardBlocker", &card).AddComponent<Button>();
    blocker.size = kScreen;
    blocker.color = {0.0f, 0.0f, 0.0f, 0.0f};
    blocker.layer = layer;

    cardTitle_ = &AddText(engine_, card, "AdCardTitle", {0.0f, 140.0f}, 48.0f, layer + 1);
    cardLine_ = &AddText(engine_, card, "AdCardLine", {0.0f, 60.0f}, 24.0f, layer + 1);
    cardLine_->color = {0.7f, 0.75f, 0.85f, 1.0f};
    cardCountdown_ = &AddText(engine_, card, "AdCardCountdown", {0.0f, -60.0f}, 36.0f, layer + 1);
    cardConsent_ = &AddText(engine_, card, "AdCardConsent", {0.0f, 10.0f}, 24.0f, layer + 1);
    cardConsent_->color = {0.7f, 0.75f, 0.85f, 1.0f};

    auto& closeObject = engine_.CreateObject("AdCardClose", &card);
    // Measured from the card's centre this is (198, 452). The 140-wide button then ends at 268, 20
    // short of the screen's edge at 288, and its top at 484 is 28 below the upper edge at 512.
    closeObject.transform().SetLocalPosition({kScreen.x / 2 - 90.0f, kScreen.y / 2 - 60.0f, 0.0f});
    auto& close = closeObject.AddComponent<Button>();
    close.size = {140.0f, 64.0f};
    close.label = "Close";
    close.color = {0.85f, 0.85f, 0.88f, 1.0f};
    close.layer = layer + 2;
    close.AddListener("closeAd", [this] { CloseCard(); });
    cardClose_ = &close;

    // The card is built once and reused: Show switches it on and EndCard off.
    card.SetActive(false);
    card_ = card.ref();
}

// The app's clock: the card counts down while the game under it is suspended.
double LocalAdsService::Now() const noexcept { return engine_.time().appTime(); }

void LocalAdsService::TraceAd(std::string_view op, AdKind kind, std::string_view placement) const {
    engine_.trace().Event("ad", {{"op", op},
                                 {"format", ToString(kind)},
                                 {"placement", placement},
                                 {"personalised", personalised()}});
}

// The due time is absolute, and even a delay of 0 waits for Tick to look through the queue, so the
// caller finishes before a listener hears of it.
void LocalAdsService::Post(double delay, Note note, AdKind kind, std::string placement) {
    pending_.push_back({Now() + delay, note, kind, std::move(placement)});
}

void LocalAdsService::SetMode(AdsMode mode) {
    // This overwrites whatever SetFill set before. The loaded flags stay as they are, but
    // IsAvailable checks the fill first, so a loaded advert is held back while its kind is off and
    // is there again once it is back on.
    fill_.fill(mode != AdsMode::None);
    if (mode == AdsMode::NoVideo) fill_[Index(AdKind::RewardedVideo)] = false;
}

void LocalAdsService::SetFill(AdKind kind, bool on) { fill_[Index(kind)] = on; }

void LocalAdsService::SetAvailableAt(AdKind kind, std::string_view placement, bool on) {
    // Only the exceptions are stored, so a placement is open until it is switched off here.
    // Switching one on does not help if its kind has no fill.
    std::pair<AdKind, std::string> key{kind, std::string(placement)};
    if (on) {
        blocked_.erase(key);
    } else {
        blocked_.insert(std::move(key));
    }
}

void LocalAdsService::Initialize(bool userConsent) {
    consent_ = userConsent;
    engine_.trace().Event("ad", {{"op", "consent"}, {"consent", userConsent}});
    // The kind and the empty placement only fill the note; Deliver does not read them for this
    // one. Until it arrives, loads fail.
    Post(settings_.initialiseSeconds, Note::Initialised, AdKind::Interstitial, "");
}

void LocalAdsService::SetUserConsent(bool userConsent) {
    // Consent not yet given either way differs from both true and false, so a first call with
    // false is still stored and traced.
    if (consent_ == userConsent) return;
    consent_ = userConsent;
    engine_.trace().Event("ad", {{"op", "consent"}, {"consent", userConsent}});
}

void LocalAdsService::Load(AdKind kind, std::string_view placement,
                           ScreenOrientation /*orientation*/) {
    if (kind == AdKind::Banner) return;  // banners come with their show request
    // The outcome is settled when the load is asked for, not when it is due: a fill switched off
    // in between does not turn a posted success into a failure.
    if (!ready_ || !fill_[Index(kind)]) {
        Post(settings_.failedLoadSeconds, Note::LoadFailed, kind, std::string(placement));
    } else {
        Post(settings_.loadSeconds, Note::Loaded, kind, std::string(placement));
    }
}

bool LocalAdsService::IsAvailable(AdKind kind, std::string_view placement) const {
    if (!fill_[Index(kind)]) return false;
    // The loaded flag belongs to the kind, not the placement, so a load asked for at one placement
    // can be shown at another. Banners have no load step and need only their fill.
    if (kind != AdKind::Banner && !loaded_[Index(kind)]) return false;
    return !blocked_.contains({kind, std::string(placement)});
}

bool LocalAdsService::IsCapped(AdKind kind, std::string_view /*placement*/) const {
    if (kind != AdKind::Interstitial || settings_.interstitialCapSeconds <= 0.0f) return false;
    // Before the first interstitial nothing is capped. With a cap of 60 and one shown at 10, shows
    // are refused until 70; the small tolerance keeps a difference that rounds to just under 60
    // from being refused at 70 itself.
    return lastInterstitialAt_ &&
           Now() - *lastInterstitialAt_ < settings_.interstitialCapSeconds - 1e-9;
}

void LocalAdsService::Show(AdKind kind, std::string_view placement,
                           ScreenOrientation /*orientation*/) {
    if (kind == AdKind::Banner || !IsAvailable(kind, placement)) return;
    if (IsCapped(kind, placement)) {
        // Refused, and still loaded for the next show the cap allows.
        TraceAd("capped", kind, placement);
        return;
    }
    if (showing_) {
        // One full-screen advert at a time; this one stays loaded for later.
        TraceAd("busy", kind, placement);
        return;
    }
    // The advert is used up, and the cap's clock started, only after every refusal above, so a
    // refused show costs neither.
    loaded_[Index(kind)] = false;
    if (kind == AdKind::Interstitial) lastInterstitialAt_ = Now();
    const float seconds = kind == AdKind::RewardedVideo ? settings_.rewardedSeconds
                          : kind == AdKind::AppOpen     ? settings_.appOpenSeconds
                                                        : settings_.interstitialSeconds;
    showing_ = Showing{kind, std::string(placement), Now() + seconds};
    cardTitle_->SetText(kind == AdKind::RewardedVideo ? "Rewarded video"
                        : kind == AdKind::AppOpen     ? "Welcome back"
                                                      : "Advert");
    // The placement is the service's business (it is in the trace); the player is told what the
    // card means for the game.
    cardLine_->SetText(kind == AdKind::RewardedVideo ? "Watch it to the end for your reward"
                                                     : "Your game goes on when it closes");
    cardConsent_->SetText(personalised() ? "" : "Non-personalised advert");
    // The countdown never goes below 0, so -1 matches no count and forces the text to be written
    // even if the last card ended on the same number.
    shownSeconds_ = -1;
    UpdateCountdown();
    if (GameObject* card = card_.get()) card->SetActive(true);
    TraceAd("shown", kind, placement);
}

void LocalAdsService::UpdateCountdown() {
    // Rounded up, so a five-second video opens on 5 and still reads 5 with 4.2 left. The tolerance
    // stops a hair over 4 from showing as 5. The text is set only when the whole number changes.
    // Call this only with a card showing.
    const int left = std::max(0, static_cast<int>(std::ceil(showing_->endsAt - Now() - 1e-9)));
    if (left == shownSeconds_) return;
    shownSeconds_ = left;
    const char* what = showing_->kind == AdKind::RewardedVideo ? "Reward in " : "Closes in ";
    cardCountdown_->SetText(what + std::to_string(left));
}

void LocalAdsService::EndCard(bool watchedToTheEnd) {
    // With no card up there is nothing to end, so HideAll can call this freely.
    if (!showing_) return;
    Showing ended = std::move(*showing_);
    // Cleared before anything is posted, so the service already counts as free while the rest
    // runs.
    showing_.reset();
    if (GameObject* card = card_.get()) card->SetActive(false);
    if (watchedToTheEnd && ended.kind == AdKind::RewardedVideo)
        Post(0.0, Note::Completed, ended.kind, ended.placement);
    // The next video is fetched at once, watched or not; with no fill the load fails as any would.
    if (ended.kind == AdKind::RewardedVideo)
        Load(ended.kind, ended.placement, ScreenOrientation::Portrait);
    // The placement is moved out here because this is its last use; the calls above still needed
    // it.
    Post(0.0, Note::Closed, ended.kind, std::move(ended.placement));
}

void LocalAdsService::CloseCard() { EndCard(false); }

BannerView LocalAdsService::CreateBannerView() { return BannerView{nextBannerId_++}; }

void LocalAdsService::ShowBanner(BannerView view, std::string_view placement) {
    if (!IsAvailable(AdKind::Banner, placement)) return;
    auto same = std::find_if(banners_.begin(), banners_.end(),
                             [view](const Banner& b) { return b.view == view; });
    // Showing a view again replaces its strip, so a view never has two.
    if (same != banners_.end()) HideBanner(view);

    auto& strip = engine_.CreateObject("AdBanner", &canvas_);
    strip.transform().SetLocalPosition({kScreen.x / 2, kBannerStripHeight / 2, 0.0f});
    // A button: a press on the banner is the banner's, as on a phone, and nothing under it is
    // pressed. The stand-in opens nothing.
    auto& back = strip.AddComponent<Button>();
    back.size = {kScreen.x, kBannerStripHeight};
    back.color = {0.96f, 0.80f, 0.22f, 1.0f};
    back.layer = settings_.bannerLayer;
    Text& label =
        AddText(engine_, strip, "AdBannerText", {0.0f, 0.0f}, 30.0f, settings_.bannerLayer + 1);
    label.color = {0.12f, 0.10f, 0.08f, 1.0f};
    label.SetText("Advert");
    if (!personalised()) {
        Text& note = AddText(engine_, strip, "AdBannerConsent", {0.0f, -34.0f}, 18.0f,
                             settings_.bannerLayer + 1);
        note.color = label.color;
        note.SetText("non-personalised");
    }

    // Added at the end, which keeps the list oldest first for BannersShown.
    banners_.push_back({view, std::string(placement), strip.ref()});
    TraceAd("banner shown", AdKind::Banner, placement);
}

void LocalAdsService::HideBanner(BannerView view) {
    auto it = std::find_if(banners_.begin(), banners_.end(),
                           [view](const Banner& b) { return b.view == view; });
    if (it == banners_.end()) return;
    if (GameObject* strip = it->strip.get()) {
        strip->SetActive(false);
        engine_.Destroy(*strip);
    }
    // Taken out before the erase, which ends the entry's life, because the trace below still needs
    // it.
    const std::string placement = std::move(it->placement);
    banners_.erase(it);
    TraceAd("banner hidden", AdKind::Banner, placement);
}

void LocalAdsService::HideAll() {
    while (!banners_.empty()) HideBanner(banners_.front().view);
    // The card goes as if closed early: a video pays nothing, but its close is still reported and
    // its reload still asked for.
    EndCard(false);
}

std::vector<std::string> LocalAdsService::BannersShown() const {
    std::vector<std::string> out;
    for (auto& b : banners_) out.push_back(b.placement);
    return out;
}

void LocalAdsService::Deliver(const Pending& p) {
    switch (p.note) {
        case Note::Initialised:
            // Set before the event goes out, so a listener that starts loading at once finds the
            // service ready.
            ready_ = true;
            engine_.trace().Event("ad", {{"op", "initialised"}});
            EmitInitialised();
            break;
        case Note::Loaded:
            // Set first, so a listener that asks IsAvailable or calls Show straight away sees the
            // new advert.
            loaded_[Index(p.kind)] = true;
            TraceAd("loaded", p.kind, p.placement);
            EmitLoaded(p.kind, p.placement);
            break;
        case Note::LoadFailed:
            TraceAd("load failed", p.kind, p.placement);
            EmitLoadFailed(p.kind, p.placement);
            break;
        case Note::Completed:
            TraceAd("completed", p.kind, p.placement);
            EmitRewardedCompleted(p.placement);
            break;
        case Note::Closed:
            TraceAd("closed", p.kind, p.placement);
            EmitClosed(p.kind, p.placement);
            break;
    }
}

void LocalAdsService::TickCard() {
    if (!showing_) return;
    // The same tolerance as in the countdown, so the card ends on the tick that would first read
    // 0.
    if (Now() >= showing_->endsAt - 1e-9) {
        EndCard(true);
    } else {
        UpdateCountdown();
    }
}

void LocalAdsService::TickSuspended(const Input& input) {
    // The game's event system does not run while the card is up: the card takes its own clicks.
    if (cardClose_ && input.GetMouseButtonDown(0))
        closePressed_ = cardClose_->Contains(input.mousePosition());
    if (cardClose_ && input.GetMouseButtonUp(0)) {
        // A click needs both the press and the release on the button; sliding off before letting
        // go, or onto it from elsewhere, does nothing.
        const bool click = closePressed_ && cardClose_->Contains(input.mousePosition());
        closePressed_ = false;
        if (click && showing_) cardClose_->Click();
    }
    TickCard();
}

void LocalAdsService::Tick() {
    // The card goes first, so the notes of one that ends now, posted with no delay, go out in this
    // same call.
    TickCard();
    if (pending_.empty()) return;
    // One reading of the clock serves both passes below. With two, a note falling due in between
    // would be erased without being delivered. Moving a note out leaves its due time readable,
    // which the erase relies on.
    const double now = Now() + 1e-9;
    due_.clear();
    for (auto& p : pending_) {
        if (p.due <= now) due_.push_back(std::move(p));
    }
    if (due_.empty()) return;
    std::erase_if(pending_, [now](const Pending& p) { return p.due <= now; });
    // In time order, ties in the order posted: an insertion sort, since std::stable_sort takes a
    // buffer from the heap on every call and there are rarely more than two.
    const auto earlier = [](const Pending& a, const Pending& b) { return a.due < b.due; };
    // Each note moves in front of the first one due later than it. Dues of 3, 1, 3 become 1, 3, 3:
    // the 1 is rotated to the front, and the last 3 stays behind its equal.
    for (auto it = due_.begin(); it != due_.end(); ++it)
        std::rotate(std::upper_bound(due_.begin(), it, *it, earlier), it, std::next(it));
    // Listeners may ask for more (a closed interstitial is reloaded at once); what they post goes
    // to pending_ and waits for a later tick, so a listener never runs inside its own request.
    for (const Pending& p : due_) Deliver(p);
    // Clearing keeps the storage, so later ticks can reuse it.
    due_.clear();
}

}  // namespace dl::services
