#include "rewards/daily_rewared.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/balance.hpp"
#include "core/balances.hpp"
#include "platform/services/platform_services.hpp"
#include "platform/tween.hpp"

namespace dl {

namespace {

using services::LocalTime;

// Skips a reference that has no object, so the panel's optional parts need no check at each call.
void SetActive(const ObjectRef& ref, bool on) {
    if (GameObject* o = ref.get()) o->SetActive(on);
}

// Where a flying coin starts, in the space of the coins' destination's parent.
constexpr glm::vec3 kCoinStart{-265.0f, -338.0f, 0.0f};
constexpr float kFlyingCoinScale = 0.5f;
constexpr float kBurstPeriod = 0.1f;  // real time
// The countdown while the clock cannot be trusted.
constexpr const char* kNoCountdown = "--:--:--";

}  // namespace

// Hours wrap at 24: 3661 seconds and 90061 seconds both give "01:01:01", and a full 86400 gives
// "00:00:00".
std::string DailyRewared::RemainingText(std::int64_t seconds) {
    // The countdown only ever shows time still to come.
    const long long s = std::max<std::int64_t>(seconds, 0);
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", s / 3600 % 24, s / 60 % 60, s % 60);
    return text;
}

LocalTime DailyRewared::Now() { return services::Ensure(engine()).clock().Now(); }

std::optional<LocalTime> DailyRewared::LastOffer() {
    Prefs& prefs = engine().prefs();
    if (!prefs.HasKey(_str_PreviousAvailedTime.name)) return std::nullopt;
    const std::string text = _str_PreviousAvailedTime.Read(prefs);
    const std::optional<LocalTime> at = services::ParseLocalTime(text);
    // DailyGiftAvail and GetYourGift both read the time during one offer; remembering the text
    // keeps the same bad value from being logged twice.
    if (!at && text != unreadable_) {
        // Never a stopped panel: the next offer starts the schedule again and rewrites the text.
        unreadable_ = text;
        engine().log().Error("the stored \"" + std::string(_str_PreviousAvailedTime.name) +
                             "\" (\"" + text +
                             "\") is not a date and time; counted as no gift offered yet");
    }
    return at;
}

bool DailyRewared::SaneClock(LocalTime now) {
    const auto day = std::chrono::floor<std::chrono::days>(now);
    const int year = static_cast<int>(std::chrono::year_month_day{day}.year());
    return year >= kFirstYear && year <= kLastYear;
}

std::optional<LocalTime> DailyRewared::TrustedNow() {
    const LocalTime now = Now();
    if (SaneClock(now)) {
        clockReported_ = false;
        return now;
    }
    if (!clockReported_) {
        clockReported_ = true;
        // Its time could not be stored and read back, or would hold every gift back for years.
        engine().log().Error("the device clock reads " + services::FormatLocalTime(now) +
                             ", outside the years " + std::to_string(kFirstYear) + " to " +
                             std::to_string(kLastYear) +
                             "; no daily gift is offered until it is set right");
    }
    return std::nullopt;
}

int DailyRewared::StoredWaitingDay() {
    const int day = WaitingDay.Read(engine().prefs());
    return day >= 1 && day <= kDays ? day : 0;
}

void DailyRewared::OnEnable() {
    // Withdraws an offer not yet claimed; the check that follows makes a new one only if a full
    // day has passed since the stored offer time.
    _rewaredReady = false;
    DailyGiftAvail();
}

void DailyRewared::DailyGiftAvail() {
    const std::optional<LocalTime> now = TrustedNow();
    const std::optional<LocalTime> last = LastOffer();
    Days = 0;
    if (now) {
        const LocalTime since =
            last ? *last : *services::ParseLocalTime(_str_PreviousAvailedTime.fallback);
        travelTime = (*now - since).count();
        Days = travelTime / _iDayDurationInSeconds;  // truncated toward zero
        // With no offer on record, or one stored ahead of the clock, the gift is due now.
        if (!last || travelTime < 0) Days = std::max<std::int64_t>(Days, 1);
    }
    if (Days >= 1) {
        engine().log().Diagnostic(LogLevel::Error, "FIRST DAY");
        GetYourGift(Days);
        return;
    }
    // Offered earlier (before a run, or before the panel was left) and not claimed yet.
    if (const int waiting = StoredWaitingDay()) {
        Rewared(waiting);
        return;
    }
    ShowWaitingState();
}

void DailyRewared::ShowWaitingState() {
    StartCountdown();
    for (int day = 1; day <= kDays; ++day) {
        if (Button* b = DayButton(day)) b->interactable = false;
        if (GameObject* marker = Child(day, kClaimedMarker)) marker->SetActive(false);
    }
    // The last day claimed keeps its marker; none before the first claim.
    Prefs& prefs = engine().prefs();
    int marked = 0;
    if (prefs.HasKey(_m_pref_LastCollectedGift.name)) {
        marked = std::clamp(_m_pref_LastCollectedGift.Read(prefs), 1, kDays);
        if (GameObject* marker = Child(marked, kClaimedMarker)) marker->SetActive(true);
    }
    if (rewardBigImage) rewardBigImage->gameObject().SetActive(false);
    SetActive(Claimbtn, false);
    ShowGiftWaiting(false);
    StartCoroutine(EnableDailyRewardRemainingTimeText());
    engine().log().Debug("last collected gift: " +
                         std::to_string(_m_pref_LastCollectedGift.Read(prefs)));
    engine().trace().Event("reward", {{"op", "waiting"}, {"marker", marked}});
}

void DailyRewared::GetYourGift(std::int64_t _GiftNo) {
    const std::optional<LocalTime> at = TrustedNow();
    if (!at) {
        ShowWaitingState();
        return;
    }
    Prefs& prefs = engine().prefs();
    // A store that keeps nothing (a browser with no usable IndexedDB) would have the gift due
    // again at every start: none is offered on it.
    if (!prefs.WriteFailure().empty()) return;
    int day = 1;
    int counter = 1;
    // Decided on what the store holds under its write lock: another copy of the game may have
    // offered this day's gift since this one last looked.
    bool offeredElsewhere = false;
    int waiting = 0;
    const std::string now = services::FormatLocalTime(*at);
    prefs.Transaction([&] {
        const std::optional<LocalTime> last = LastOffer();
        if (last && *at >= *last && (*at - *last).count() < _iDayDurationInSeconds) {
            offeredElsewhere = true;
            waiting = StoredWaitingDay();
            return;
        }
        if (last) {
            const std::int64_t stored = std::clamp(DaysPref.Read(prefs), 0, kDays);
            switch (_DailyRewardPAttern) {
                case DailyRewaredPattern::System_3: {
                    const std::int64_t total = stored + _GiftNo;
                    if (total >= 8) {
                        // A gap past day 7 pays day 7; the gift after it is day 2.
                        day = kDays;
                        counter = 1;
                    } else {
                        day = static_cast<int>(std::clamp<std::int64_t>(total, 1, kDays));
                        counter = day > 6 ? 0 : day;
                    }
                    engine().log().Diagnostic(LogLevel::Error, "PEHLE: " + std::to_string(total));
                    engine().log().Diagnostic(LogLevel::Error, std::to_string(day));
                    break;
                }
                case DailyRewaredPattern::System_1:
                    // One day on per offer, however long the gap.
                    day = static_cast<int>(stored % kDays + 1);
                    counter = day;
                    break;
                case DailyRewaredPattern::System_2: {
                    // The gap's days on, round the week; a result of 0 is day 7.
                    const std::int64_t total = (stored + _GiftNo - 1) % kDays + 1;
                    day = static_cast<int>(total);
                    counter = day;
                    break;
                }
            }
        }
        // The day, the time of the offer and the gift now waiting go together; the offer
        // replaces a gift of an earlier day left unclaimed.
        DaysPref.Write(prefs, counter);
        _str_PreviousAvailedTime.Write(prefs, now);
        WaitingDay.Write(prefs, day);
    });
    if (offeredElsewhere) {
        if (waiting)
            Rewared(waiting);
        else
            ShowWaitingState();
        return;
    }
    Rewared(day);
}

void DailyRewared::Rewared(int _rewaredNo) {
    const int day = std::clamp(_rewaredNo, 1, kDays);
    rewaredNo = day;
    for (int d = 1; d <= kDays; ++d) {
        if (Button* b = DayButton(d)) b->interactable = false;
        if (GameObject* marker = Child(d, kClaimedMarker)) marker->SetActive(false);
    }
    if (rewardBigImage) {
        if (static_cast<std::size_t>(day) <= rewardBigImages.size()) {
            const Picture& p = rewardBigImages[static_cast<std::size_t>(day - 1)];
            rewardBigImage->sprite = p.sprite;
            rewardBigImage->color = p.color;
        }
        // The gift on offer is shown with its picture, and the countdown gives way to it.
        rewardBigImage->gameObject().SetActive(true);
    }
    SetActive(nextRewardTime, false);
    SetActive(Claimbtn, true);
    _rewaredReady = true;
    ShowGiftWaiting(true);
    StopCountdown();
    engine().log().Debug("Rewared No : " + std::to_string(day));
    engine().trace().Event(
        "reward", {{"op", "offered"}, {"day", day}, {"mDay", DaysPref.Read(engine().prefs())}});
}

// Stops the previous sequence first: only one handle is kept, so a second countdown would leave
// the first beyond the reach of StopCountdown.
void DailyRewared::StartCountdown() {
    StopCountdown();
    countdown_ = StartCoroutine(ShowRemainingTime());
}

void DailyRewared::StopCountdown() {
    if (countdown_) StopCoroutine(countdown_);
    countdown_ = {};
}

Task DailyRewared::ShowRemainingTime() {
    for (;;) {
        co_await WaitForSecondsRealtime{1.0f};
        const std::optional<LocalTime> now = TrustedNow();
        if (!now) {
            if (remainingTimetxt) remainingTimetxt->SetText(kNoCountdown);
            if (remaingTimeTextInPopup) remaingTimeTextInPopup->SetText(kNoCountdown);
            continue;
        }
        const std::optional<LocalTime> last = LastOffer();
        travelTime = last ? (*now - *last).count() : _iDayDurationInSeconds;
        // An offer stored ahead of the clock is not waited for.
        if (travelTime < 0) travelTime = _iDayDurationInSeconds;
        if (travelTime >= _iDayDurationInSeconds) {
            // The offer stops this sequence.
            GetYourGift(travelTime / _iDayDurationInSeconds);
            co_return;
        }
        const std::string text = RemainingText(_iDayDurationInSeconds - travelTime);
        if (remainingTimetxt) remainingTimetxt->SetText(text);
        if (remaingTimeTextInPopup) remaingTimeTextInPopup->SetText(text);
        engine().trace().Event("reward", {{"op", "countdown"}, {"text", text}});
    }
}

void DailyRewared::ClaimRewared() {
    // Once per offer: the button goes, and a second press finds nothing to pay.
    if (!_rewaredReady || rewaredNo < 1) return;
    Prefs& prefs = engine().prefs();
    int day = 0;
    int amount = 0;
    int before = 0;
    int after = 0;
    // Paid with the claimed day in one commit: a kill at any moment leaves either both or neither.
    // What is paid is decided there from the store: the gift still waiting (another copy of the
    // game may have claimed it, or offered a later day), added to the coins as stored now.
    // The owner's transaction: the coin counters hear of the payment once it is committed.
    Balances::Of(engine()).Transaction([&] {
        day = StoredWaitingDay();
        if (!day) return;
        amount = static_cast<std::size_t>(day) <= Coins.size()
                     ? std::max(0, Coins[static_cast<std::size_t>(day - 1)])
                     : 0;
        before = keys::Coins.Read(prefs);
        after = AddToBalance(before, amount);
        _m_pref_LastCollectedGift.Write(prefs, day);
        keys::Coins.Write(prefs, after);
        WaitingDay.Write(prefs, 0);
    });
    _rewaredReady = false;
    if (!day) {
        engine().trace().Event("reward", {{"op", "claimed elsewhere"}, {"day", rewaredNo}});
        ShowWaitingState();
        return;
    }
    rewaredNo = day;
    engine().trace().Event(
        "reward", {{"op", "claimed"}, {"day", day}, {"coins", amount}, {"balance", after}});
    StartCountdown();
    if (Button* b = DayButton(day)) b->interactable = false;
    if (GameObject* marker = Child(day, kClaimedMarker)) marker->SetActive(true);
    SetActive(Claimbtn, false);
    ShowGiftWaiting(false);
    StartCoroutine(CoinsAnimation(before));
    StartCoroutine(CoinFlyingAnimation());
}

Task DailyRewared::CoinsAnimation(int before) {
    // Each step is due a whole number of periods after the first, so the count-up keeps its pace
    // whatever the frame length.
    const double start = engine().time().time();
    int shown = before;
    for (int i = 0; i < kCountSteps; ++i) {
        shown = AddToBalance(shown, kCountStep);
        const std::string text = std::to_string(shown);
        if (txt_rewaredquantity) txt_rewaredquantity->SetText(text);
        engine().trace().Event("reward", {{"op", "counter"}, {"text", text}});
        co_await WaitUntilGameTime{start + kCountPeriod * (i + 1)};
    }
    const std::string balance = std::to_string(keys::Coins.Read(engine().prefs()));
    if (txt_rewaredquantity) txt_rewaredquantity->SetText(balance);
    engine().trace().Event("reward", {{"op", "counter"}, {"text", balance}});
}

// Flies one coin at a time, 20 flights of 0.1 seconds, which matches the length of the count-up.
Task DailyRewared::CoinFlyingAnimation() {
    const double start = engine().time().time();
    int flown = 0;
    for (int i = 0; i < kFlyingCoins; ++i) {
        GameObject* parent = dailyRewardParent.get();
        // Leaves the loop rather than the method, so the picture is still hidden and the countdown
        // text still comes back below.
        if (!parent || !coins) break;
        GameObject& coin = engine().Instantiate(*coins, glm::vec3(0.0f),
                                                glm::quat(1.0f, 0.0f, 0.0f, 0.0f), parent);
        coin.SetActive(true);
        if (GameObject* from = coinsInitialPos.get())
            coin.transform().SetLocalPosition(from->transform().localPosition());
        GameObject* to = coinsFinalPos.get();
        if (to && to->parent()) coin.SetParent(to->parent(), true);
        // Must follow the change of parent, since a local position is read in the space of the
        // current parent.
        coin.transform().SetLocalPosition(kCoinStart);
        if (to) {
            TweenTo move;
            move.to = to->transform().localPosition();
            move.duration = static_cast<float>(kCoinFlight);
            Tweener::Move(coin, move);
            TweenTo shrink;
            shrink.to = glm::vec3(kFlyingCoinScale);
            shrink.duration = static_cast<float>(kCoinFlight);
            Tweener::Scale(coin, shrink);
        }
        // A reference is kept across the wait because the coin may be destroyed meanwhile, for
        // instance with its parent.
        const ObjectRef flying = coin.ref();
        co_await WaitUntilGameTime{start + kCoinFlight * (i + 1)};
        if (GameObject* c = flying.get()) engine().Destroy(*c);
        ++flown;
    }
    engine().trace().Event("reward", {{"op", "coinsFlown"}, {"count", flown}});
    if (rewardBigImage) rewardBigImage->gameObject().SetActive(false);
    StartCoroutine(EnableDailyRewardRemainingTimeText());
}

Task DailyRewared::EnableDailyRewardRemainingTimeText() {
    co_await NextFrame{};
    SetActive(nextRewardTime, true);
}

void DailyRewared::ButtonsSetting() {
    for (int day = 1; day <= kDays; ++day) {
        if (GameObject* m = Child(day, kFirstDayMarker)) m->SetActive(false);
        if (GameObject* m = Child(day, kFourthChild)) m->SetActive(false);
    }
    // Day 1 shows this marker only until an offer time is stored, whether or not that text can be
    // parsed.
    if (GameObject* m = Child(1, kFirstDayMarker))
        m->SetActive(!engine().prefs().HasKey(_str_PreviousAvailedTime.name));
}

Task DailyRewared::WaitForSecondsAndExecute(float waitTime, std::function<void()> _action) {
    co_await WaitForSecondsRealtime{waitTime};
    if (_action) _action();
}

// Time runs again after 0.5 seconds and the panel goes about 0.95 seconds after the call; both
// waits use real time, so a time scale of 0 does not hold them up.
void DailyRewared::Claim2XrewaredSucces() {
    StartCoroutine(WaitForSecondsAndExecute(0.5f, [this] { CloseRewaredPopup(); }));
}

void DailyRewared::CloseRewaredPopup() {
    engine().time().SetTimeScale(1.0f);
    StartCoroutine(WaitForSecondsAndExecute(0.45f, [this] { SetActive(_rewarededPanel, false); }));
}

void DailyRewared::InistantiateCoins() { StartCoroutine(Burst(CoinsImg)); }
void DailyRewared::InstantiateDiamonds() { StartCoroutine(Burst(diamondImg)); }

Task DailyRewared::Burst(const Template* image) {
    for (int i = 0; i < kFlyingCoins; ++i) {
        GameObject* parent = coinsParent.get();
        if (!parent || !image) co_return;
        GameObject& copy = engine().Instantiate(*image, glm::vec3(0.0f),
                                                glm::quat(1.0f, 0.0f, 0.0f, 0.0f), parent);
        copy.SetActive(true);
        // _MoveSpeed is used here as the delay before the copy is destroyed, so a larger value
        // keeps more copies on screen at once.
        engine().Destroy(copy, _MoveSpeed);
        co_await WaitForSecondsRealtime{kBurstPeriod};
    }
}

void DailyRewared::ShowGiftWaiting(bool on) { SetActive(giftWaitingMarker, on); }

// Gives null for a day outside the list, a missing panel or too few children, so callers must test
// the result.
GameObject* DailyRewared::Child(int day, std::size_t child) const {
    if (day < 1 || static_cast<std::size_t>(day) > _dailyPanels.size()) return nullptr;
    GameObject* panel = _dailyPanels[static_cast<std::size_t>(day - 1)].get();
    if (!panel || child >= panel->children().size()) return nullptr;
    return panel->children()[child];
}

Button* DailyRewared::DayButton(int day) const {
    if (day < 1 || static_cast<std::size_t>(day) > _dailyPanels.size()) return nullptr;
    GameObject* panel = _dailyPanels[static_cast<std::size_t>(day - 1)].get();
    return panel ? panel->GetComponent<Button>() : nullptr;
}

}  // namespace dl
