#pragma once
// The daily coin gift on a seven-day schedule. It decides when a gift is due (24 hours of device
// clock after the last one was offered) and which day of the schedule it is, pays it into the coin
// balance, and drives the panel: seven day panels, the big picture of the gift on offer, the Claim
// button, the countdown to the next gift, the counter that counts the coins up and the coins that
// fly across the panel.
//
// It checks for a due gift each time it becomes active and, while it waits, once a second of real
// time. Opening and closing the panel is others' business: the consent dialog the first time, the
// main menu's button afterwards.
//
// A claim is paid at once, in one store transaction with the claimed day, so a claim is never
// half recorded and never paid twice; the count-up on the panel only shows it. Offers and claims
// decide inside their transactions from what is stored, so that two copies of the game at one
// store (or the prefs command beside one) neither advance the schedule twice nor pay a gift twice.
// An offered gift stays claimable, across scene loads and launches, until it is claimed or the
// next day's offer replaces it; the Daily button is marked while one waits.
//
// The device clock is trusted only within sane years (kFirstYear to kLastYear): outside them
// nothing is offered or stored. A stored offer time ahead of the clock would make the wait longer
// than a day, so the gift is offered at once.
#include <cstdint>
#include <functional>
#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/stored_keys.hpp"
#include "platform/component.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/services/device_clock.hpp"
#include "platform/task.hpp"
#include "platform/ui.hpp"

namespace dl {

class DailyRewared : public Component {
  public:
    enum class DailyRewaredPattern : std::int32_t { System_1 = 0, System_2 = 1, System_3 = 2 };

    static constexpr int kDays = 7;
    // The children of a day panel that are markers.
    static constexpr std::size_t kClaimedMarker = 0;
    static constexpr std::size_t kFirstDayMarker = 2;
    static constexpr std::size_t kFourthChild = 4;
    static constexpr int kCountSteps = 20;
    static constexpr int kCountStep = 10;
    static constexpr double kCountPeriod = 0.1;  // game time
    static constexpr int kFlyingCoins = 20;
    static constexpr double kCoinFlight = 0.1;  // game time
    static constexpr int kFirstYear = 2000;
    static constexpr int kLastYear = 9999;

    // One reward period, and the keys of the schedule, set at construction.
    const std::int64_t _iDayDurationInSeconds = 86400;
    const StringKey _str_PreviousAvailedTime = keys::MTime;
    const IntKey DaysPref = keys::MDay;
    const IntKey WaitingDay = keys::RewardWaitingDay;

    // A day's picture: which procedural picture, in which colour.
    struct Picture {
        std::string sprite;
        glm::vec4 color{1.0f};
    };

    // --- what the scene gives ---
    IntKey _m_pref_LastCollectedGift = keys::LastCollectedGift;
    // The day panels in schedule order, each with a Button; children kClaimedMarker,
    // kFirstDayMarker and kFourthChild are markers.
    std::vector<ObjectRef> _dailyPanels;
    std::vector<Picture> rewardBigImages;  // index = day - 1
    std::vector<int> Coins;                // index = day - 1
    Image* rewardBigImage = nullptr;
    ObjectRef nextRewardTime;
    ObjectRef dailyRewardParent;
    ObjectRef Claimbtn;
    ObjectRef giftWaitingMarker;  // on the Daily button: shown while a gift waits to be claimed
    Text* remainingTimetxt = nullptr;
    Text* remaingTimeTextInPopup = nullptr;
    Text* txt_rewaredquantity = nullptr;
    ObjectRef _rewarededPanel;
    const Template* CoinsImg = nullptr;
    const Template* diamondImg = nullptr;
    ObjectRef coinsParent;
    const Template* coins = nullptr;  // one flying coin
    ObjectRef coinsInitialPos;
    ObjectRef coinsFinalPos;
    float _MoveSpeed = 1.0f;
    DailyRewaredPattern _DailyRewardPAttern = DailyRewaredPattern::System_3;

    // --- state ---
    int rewaredNo = 0;  // the day last offered since this component was made; 0 before any
    bool _rewaredReady = false;
    std::int64_t travelTime = 0;  // seconds of device clock since "M_time"
    std::int64_t Days = 0;

    void OnEnable() override;

    void DailyGiftAvail();
    void GetYourGift(std::int64_t _GiftNo);
    void Rewared(int _rewaredNo);
    void ClaimRewared();
    void ButtonsSetting();
    void Claim2XrewaredSucces();
    void CloseRewaredPopup();
    void InistantiateCoins();
    void InstantiateDiamonds();

    Task WaitForSecondsAndExecute(float waitTime, std::function<void()> _action);
    Task ShowRemainingTime();
    // Counts the panel's balance up from `before`, the balance the claim found; a display only.
    Task CoinsAnimation(int before);
    Task CoinFlyingAnimation();
    Task EnableDailyRewardRemainingTimeText();

    // The hours, minutes and seconds of a span as "HH:MM:SS"; whole days are not shown, and a
    // span below zero shows as none.
    [[nodiscard]] static std::string RemainingText(std::int64_t seconds);
    // Whether the daily reward trusts a clock reading (its year within kFirstYear..kLastYear).
    [[nodiscard]] static bool SaneClock(services::LocalTime now);

  private:
    [[nodiscard]] services::LocalTime Now();
    // The time of the last offer; empty when none was stored or the text does not parse.
    [[nodiscard]] std::optional<services::LocalTime> LastOffer();
    // The clock now, or nothing (reported once) when it is outside the sane years.
    [[nodiscard]] std::optional<services::LocalTime> TrustedNow();
    // The day of a gift offered and not claimed yet, as stored; 0 when none waits.
    [[nodiscard]] int StoredWaitingDay();
    void ShowWaitingState();
    void ShowGiftWaiting(bool on);
    void StartCountdown();
    void StopCountdown();
    Task Burst(const Template* image);
    [[nodiscard]] GameObject* Child(int day, std::size_t child) const;
    [[nodiscard]] Button* DayButton(int day) const;

    TaskHandle countdown_;
    std::string unreadable_;      // a stored "M_time" already reported as unreadable
    bool clockReported_ = false;  // an untrusted clock reading was reported
};

}  // namespace dl
