// The daily reward on a driven device clock: which day the schedule offers after which gap, the
// waiting state and its countdown, the claim's payment and its count-up, and a stored time that
// no longer reads.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "menus/main_menu_controller.hpp"
#include "rewards/daily_rewared.hpp"
#include "rewards_world.hpp"

namespace dl {
namespace {

using services::FormatLocalTime;
using services::LocalTime;
using test::At;
using test::RewardsWorld;

constexpr std::int64_t kDay = 86400;
// Where the device clock starts, and also the exact text an offer made at that moment stores, so
// tests compare it as a string.
constexpr const char* kNow = "2024-05-01T08:00:00";

// The fixture does not load the scene. Each test writes its preferences first and then calls
// w.Load(), because the day is decided from them during the load.
struct DailyReward : ::testing::Test {
    RewardsWorld w{kNow};

    DailyRewared& Reward() { return *w.h.engine().FindObjectOfType<DailyRewared>(true); }
    // A gift offered `seconds` before the clock's start.
    void OfferedAgo(std::int64_t seconds, std::optional<int> mDay = std::nullopt) {
        // A negative `seconds` puts the offer ahead of the clock, as if the clock had been set
        // back. Without mDay the day counter is left as it is.
        keys::MTime.Write(w.h.prefs(), FormatLocalTime(At(kNow) - std::chrono::seconds(seconds)));
        if (mDay) keys::MDay.Write(w.h.prefs(), *mDay);
    }
    std::vector<std::string> Countdowns() {
        std::vector<std::string> out;
        for (auto& e : w.Ops("reward", "countdown")) out.push_back(e["text"]);
        return out;
    }
    // Reads the log of the whole test, across reactivations, so the list shows both which days
    // were offered and that none was offered twice.
    std::vector<int> OfferedDays() {
        std::vector<int> out;
        for (auto& e : w.Ops("reward", "offered")) out.push_back(e["day"]);
        return out;
    }
    // Day panel `day`'s claimed marker.
    bool Claimed(int day) { return w.ShownSelf("Day" + std::to_string(day) + "Claimed"); }
};

struct ScheduleCase {
    const char* name;
    std::optional<int> storedDay;  // "M_Day"; empty: no gift ever offered
    std::int64_t daysAgo;          // whole days since the last offer (and an hour more)
    int offered;
    int storedAfter;
};

struct Schedule : DailyReward, ::testing::WithParamInterface<ScheduleCase> {};

TEST_P(Schedule, OffersTheDayTheGapGivesAndStoresTheCounterWithTheTimeOfTheOffer) {
    const ScheduleCase& c = GetParam();
    // The extra hour keeps the gap clear of the exact edge of a day. With no stored day neither
    // key is written and daysAgo has no effect.
    if (c.storedDay) OfferedAgo(c.daysAgo * kDay + 3600, c.storedDay);
    w.Load();
    EXPECT_EQ(OfferedDays(), std::vector<int>{c.offered});
    EXPECT_EQ(keys::MDay.Read(w.h.prefs()), c.storedAfter);
    EXPECT_EQ(keys::MTime.Read(w.h.prefs()), kNow) << "the time of the offer, in the one form";
    EXPECT_EQ(Reward().rewaredNo, c.offered);
    EXPECT_TRUE(Reward()._rewaredReady);
    // The gift waits, shown with its picture; no countdown runs.
    EXPECT_TRUE(w.ShownSelf("ClaimButton"));
    EXPECT_TRUE(w.ShownSelf("rewardBigImage"));
    // Days count from 1, the pictures from 0.
    EXPECT_EQ(w.Object("rewardBigImage")->GetComponent<Image>()->color,
              Reward().rewardBigImages[static_cast<std::size_t>(c.offered - 1)].color);
    // A countdown would show its first text one second after activation, so three seconds are
    // enough to prove there is none.
    w.h.RunFor(3.0);
    EXPECT_TRUE(Countdowns().empty());
}

// The offered day is the stored day plus the days gone, capped at 7: 3 + 3 = 6, while 5 + 4 = 9
// pays day 7. The counter then keeps a day below 7 as it is, becomes 0 when the sum is exactly 7,
// so the next day gives day 1, and becomes 1 when the sum goes past 7, so the next day gives day
// 2.
INSTANTIATE_TEST_SUITE_P(
    DailyReward, Schedule,
    ::testing::Values(ScheduleCase{"FirstStartOffersDayOne", std::nullopt, 0, 1, 1},
                      ScheduleCase{"NextDay", 1, 1, 2, 2},
                      ScheduleCase{"DaySixThenSeven", 6, 1, 7, 0},
                      ScheduleCase{"AfterDaySevenDayOne", 0, 1, 1, 1},
                      ScheduleCase{"MissedDaysAreSkipped", 3, 3, 6, 6},
                      ScheduleCase{"GapToExactlySevenPaysSeven", 5, 2, 7, 0},
                      ScheduleCase{"GapPastSevenPaysSevenThenDayTwo", 5, 4, 7, 1},
                      ScheduleCase{"LongAbsencePaysSeven", 2, 40, 7, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyReward, ADayLaterThePanelLeftOpenOffersTheNextDayItself) {
    OfferedAgo(kDay + 3600, 6);
    w.Load();
    ASSERT_EQ(OfferedDays(), std::vector<int>{7});
    EXPECT_EQ(keys::MDay.Read(w.h.prefs()), 0);
    w.Press("DailyRewardButton");
    w.Press("ClaimButton");
    // Outlasts the two-second count-up, after which the countdown takes the picture's place.
    w.h.RunFor(2.5);
    // Two seconds before the day is up, as the countdown counts it from the offer.
    w.Clock().Set(At(kNow) + std::chrono::seconds(kDay - 2));
    // The clock runs on with the harness, so this ends a second past the full day. The counter
    // stood at 0 after day 7, hence the offer of day 1.
    w.h.RunFor(3.0);
    EXPECT_EQ(OfferedDays(), (std::vector<int>{7, 1}));
    EXPECT_EQ(keys::MDay.Read(w.h.prefs()), 1);
    EXPECT_TRUE(w.ShownSelf("ClaimButton"));
    const std::size_t counted = Countdowns().size();
    w.h.RunFor(2.0);
    EXPECT_EQ(Countdowns().size(), counted) << "the offer stopped the countdown";
}

TEST_F(DailyReward, WaitingCountsDownFromASecondAfterActivationAndMarksTheLastClaimedDay) {
    // 23 h 59 min ago leaves 60 s, so the first text, a second later, reads 59.
    OfferedAgo(23 * 3600 + 59 * 60, 2);
    // Deliberately not the stored day counter (2): the marker has to follow the last claimed gift.
    keys::LastCollectedGift.Write(w.h.prefs(), 3);
    w.Load();
    EXPECT_TRUE(OfferedDays().empty());
    EXPECT_FALSE(Reward()._rewaredReady);
    EXPECT_FALSE(w.ShownSelf("ClaimButton"));
    EXPECT_FALSE(w.ShownSelf("rewardBigImage"));
    for (int day = 1; day <= 7; ++day) EXPECT_EQ(Claimed(day), day == 3) << day;
    EXPECT_EQ(w.TextOf("remainingTime"), "") << "nothing before the first second";
    w.h.RunFor(1.0);
    EXPECT_TRUE(w.ShownSelf("nextRewardTime"));
    EXPECT_EQ(w.TextOf("remainingTime"), "00:00:59");
    w.h.RunFor(1.0);
    EXPECT_EQ(Countdowns(), (std::vector<std::string>{"00:00:59", "00:00:58"}));
    for (Button* day : {w.Object("Day1Panel")->GetComponent<Button>(),
                        w.Object("Day7Panel")->GetComponent<Button>()})
        EXPECT_FALSE(day->interactable);
}

TEST_F(DailyReward, BeforeAnyClaimTheWaitingStateMarksNoDay) {
    OfferedAgo(3600, 1);
    w.Load();
    for (int day = 1; day <= 7; ++day) EXPECT_FALSE(Claimed(day)) << day;
    // Marker 0 stands for no day, as no gift was ever collected.
    ASSERT_EQ(w.Ops("reward", "waiting").size(), 1u);
    EXPECT_EQ(w.Ops("reward", "waiting")[0]["marker"], 0);
}

// A store that keeps nothing (a browser with no usable IndexedDB) would have the first gift due
// again at every start: none is offered on it.
TEST(DailyRewardStore, NoGiftIsOfferedOnAStoreThatKeepsNothing) {
    struct Case {
        const char* store;
        std::unique_ptr<Prefs> prefs;
        std::size_t offers;
    };
    Case cases[] = {
        {"saved", MakeMemoryPrefs(), 1},
        {"unsaved", MakeUnsavedPrefs("IndexedDB is not available"), 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.store);
        RewardsWorld w{kNow, std::move(c.prefs)};
        w.Load();
        w.h.RunFor(1.0);
        EXPECT_EQ(w.Ops("reward", "offered").size(), c.offers);
        EXPECT_EQ(w.h.prefs().HasKey(keys::MTime.name), c.offers > 0);
    }
}

// An offer stored ahead of the clock (the clock set back, or a claim made with it years ahead)
// would hold the next gift back for longer than a day: the gift is offered at once.
struct AheadCase {
    const char* name;
    const char* storedOffer;
};

struct StoredAhead : DailyReward, ::testing::WithParamInterface<AheadCase> {};

TEST_P(StoredAhead, IsOfferedAtOnceAsTheNextDay) {
    keys::MTime.Write(w.h.prefs(), GetParam().storedOffer);
    keys::MDay.Write(w.h.prefs(), 3);
    w.Load();
    EXPECT_EQ(OfferedDays(), std::vector<int>{4});
    EXPECT_EQ(keys::MDay.Read(w.h.prefs()), 4);
    EXPECT_EQ(keys::MTime.Read(w.h.prefs()), kNow);
    w.h.RunFor(3.0);
    EXPECT_TRUE(Countdowns().empty()) << "the gift waits to be claimed";
}

INSTANTIATE_TEST_SUITE_P(DailyReward, StoredAhead,
                         ::testing::Values(AheadCase{"TwoHours", "2024-05-01T10:00:01"},
                                           AheadCase{"YearsAhead", "2031-07-01T00:00:00"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A clock outside the years the game trusts: its time could not be stored and read back (past
// 9999) or would hold every later gift back. Nothing is offered or stored, and it is said once.
struct UntrustedCase {
    const char* name;
    const char* clockStart;
    std::int64_t secondsOn;  // how far the clock runs on before the menu opens
};

struct UntrustedClock : ::testing::TestWithParam<UntrustedCase> {};

TEST_P(UntrustedClock, OffersNothingStoresNothingAndSaysSoOnce) {
    const UntrustedCase& c = GetParam();
    RewardsWorld w{c.clockStart};
    const std::string lastOffer =
        FormatLocalTime(At(c.clockStart) - std::chrono::seconds(2 * kDay));
    keys::MTime.Write(w.h.prefs(), lastOffer);
    keys::MDay.Write(w.h.prefs(), 2);
    w.Clock().Set(At(c.clockStart) + std::chrono::seconds(c.secondsOn));
    w.Load();
    w.h.RunFor(3.0);
    EXPECT_TRUE(w.Ops("reward", "offered").empty());
    EXPECT_EQ(keys::MTime.Read(w.h.prefs()), lastOffer);
    EXPECT_EQ(keys::MDay.Read(w.h.prefs()), 2);
    EXPECT_FALSE(w.ShownSelf("ClaimButton"));
    EXPECT_EQ(w.TextOf("remainingTime"), "--:--:--");
    int said = 0;
    for (const std::string& line : w.h.lines)
        said += line.find("outside the years 2000 to 9999") != std::string::npos ? 1 : 0;
    EXPECT_EQ(said, 1);
}

INSTANTIATE_TEST_SUITE_P(DailyReward, UntrustedClock,
                         ::testing::Values(UntrustedCase{"Before2000", "1999-12-31T23:00:00", 0},
                                           UntrustedCase{"Past9999", "9999-12-31T23:59:50", 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyReward, AnUnclaimedGiftWaitsThroughOtherScreensAndMarksTheDailyButton) {
    w.Load();
    ASSERT_EQ(OfferedDays(), std::vector<int>{1});
    EXPECT_TRUE(w.ShownSelf("DailyRewardWaiting"));
    // The characters first, then back to the main panel: the gift is still there to claim.
    MainMenuController::instance->onSelectCharacterClick();
    w.h.RunFor(1.0);
    MainMenuController::instance->close1();
    w.h.Step();
    EXPECT_EQ(OfferedDays(), (std::vector<int>{1, 1}));
    EXPECT_EQ(keys::MDay.Read(w.h.prefs()), 1) << "offered again, not advanced";
    EXPECT_TRUE(w.ShownSelf("ClaimButton"));
    EXPECT_TRUE(w.ShownSelf("DailyRewardWaiting"));
    w.Press("DailyRewardButton");
    w.Press("ClaimButton");
    EXPECT_EQ(w.Coins(), 100);
    EXPECT_FALSE(w.ShownSelf("DailyRewardWaiting"));
}

struct WaitingCase {
    const char* name;
    std::int64_t offeredAgo;  // seconds before the clock's start
    int offered;              // the day the menu offers
    int paid;                 // what a claim pays
};

struct WaitingGift : DailyReward, ::testing::WithParamInterface<WaitingCase> {};

TEST_P(WaitingGift, IsOfferedAtTheNextStartUntilALaterDaysOfferReplacesIt) {
    const WaitingCase& c = GetParam();
    // Day 3 was offered and never claimed (the game closed, or a run came first).
    OfferedAgo(c.offeredAgo, 3);
    keys::RewardWaitingDay.Write(w.h.prefs(), 3);
    keys::Coins.Write(w.h.prefs(), 1000);
    w.Load();
    EXPECT_EQ(OfferedDays(), std::vector<int>{c.offered});
    EXPECT_TRUE(w.ShownSelf("DailyRewardWaiting"));
    w.Press("DailyRewardButton");
    w.Press("ClaimButton");
    EXPECT_EQ(w.Coins(), 1000 + c.paid);
    EXPECT_EQ(keys::LastCollectedGift.Read(w.h.prefs()), c.offered);
    Reward().ClaimRewared();
    EXPECT_EQ(w.Coins(), 1000 + c.paid) << "paid once";
}

INSTANTIATE_TEST_SUITE_P(DailyReward, WaitingGift,
                         ::testing::Values(WaitingCase{"WithinTheDay", 3600, 3, 200},
                                           WaitingCase{"ADayLaterTheNextDayReplacesIt", kDay + 3600,
                                                       4, 250}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyReward, AClaimPaysAtOnceThenCountsUpByTenTwentyTimesAndLandsOnTheBalance) {
    data::SceneData d = test::GameData();
    d.rewards.dailyReward.coins[0] = 300;
    keys::Coins.Write(w.h.prefs(), 1000);
    w.Load(test::Consent::Answered, d);
    w.Press("DailyRewardButton");
    w.h.RunFor(0.6);
    const double claimedAt = w.h.engine().time().time();
    w.Press("ClaimButton");
    // The store holds the gift and the day at once; the count-up only shows it.
    EXPECT_EQ(w.Coins(), 1300);
    EXPECT_EQ(keys::LastCollectedGift.Read(w.h.prefs()), 1);
    EXPECT_FALSE(w.ShownSelf("ClaimButton"));
    EXPECT_TRUE(Claimed(1));
    EXPECT_EQ(w.TextOf("MenuCoins"), "1300") << "the menu's counter shows the committed balance";

    std::vector<std::string> shown{w.TextOf("DailyRewardCoins")};
    double landedAt = 0;
    int mostFlying = 0;
    while (w.h.engine().time().time() - claimedAt < 2.5) {
        w.h.Step();
        const std::string t = w.TextOf("DailyRewardCoins");
        if (t != shown.back()) {
            shown.push_back(t);
            if (t == "1300") landedAt = w.h.engine().time().time() - claimedAt;
        }
        int flying = 0;
        for (GameObject* o : w.Object("DailyRewardPanel")->children())
            flying += o->name() == "FlyingCoin" ? 1 : 0;
        for (GameObject* o : w.Object("CoinsFlight")->children())
            flying += o->name() == "FlyingCoin" ? 1 : 0;
        mostFlying = std::max(mostFlying, flying);
    }
    std::vector<std::string> expected;
    for (int i = 1; i <= 20; ++i) expected.push_back(std::to_string(1000 + 10 * i));
    expected.push_back("1300");
    EXPECT_EQ(shown, expected);
    EXPECT_NEAR(landedAt, 2.0, 1.5 / 60);
    EXPECT_EQ(w.TextOf("MenuCoins"), "1300");
    EXPECT_EQ(w.Coins(), 1300);
    // Twenty coins, one in flight at a time; then the picture gives way to the countdown.
    ASSERT_EQ(w.Ops("reward", "coinsFlown").size(), 1u);
    EXPECT_EQ(w.Ops("reward", "coinsFlown")[0]["count"], 20);
    EXPECT_EQ(mostFlying, 1);
    EXPECT_FALSE(w.ShownSelf("rewardBigImage"));
    EXPECT_TRUE(w.ShownSelf("nextRewardTime"));

    // Nothing more to claim: a second claim pays nothing.
    Reward().ClaimRewared();
    EXPECT_EQ(w.Coins(), 1300);
    EXPECT_EQ(w.Ops("reward", "claimed").size(), 1u);
}

TEST_F(DailyReward, ClosingDuringTheCountUpKeepsThePayment) {
    keys::Coins.Write(w.h.prefs(), 50);
    w.Load();
    w.Press("DailyRewardButton");
    w.Press("ClaimButton");
    // A quarter of the way into the two-second count-up.
    w.h.RunFor(0.5);
    // Leaving the main panel deactivates the reward and stops its sequences.
    MainMenuController::instance->onSelectCharacterClick();
    w.h.RunFor(3.0);
    EXPECT_EQ(w.Coins(), 150);
    // A complete count-up shows 21 values, twenty steps and the landing.
    EXPECT_LT(w.Ops("reward", "counter").size(), 21u) << "the count-up stopped";
    // Back on the main panel, within the day: waiting, the claimed day marked.
    MainMenuController::instance->close1();
    // The return activates the reward again. The day's offer is already stored, so no second one
    // joins the log and the balance stays at 50 + 100.
    w.h.Step();
    EXPECT_EQ(OfferedDays().size(), 1u);
    EXPECT_TRUE(Claimed(1));
    EXPECT_EQ(w.Coins(), 150);
}

TEST_F(DailyReward, AStoredTimeThatDoesNotReadStartsTheScheduleAgain) {
    // Not in the form the offers are stored in. The stored day 4 is dropped along with it, and the
    // result is that of a first start: day 1, with a fresh time.
    keys::MTime.Write(w.h.prefs(), "12/06/2019 18:32:00");
    keys::MDay.Write(w.h.prefs(), 4);
    w.Load();
    EXPECT_EQ(OfferedDays(), std::vector<int>{1});
    EXPECT_EQ(keys::MDay.Read(w.h.prefs()), 1);
    EXPECT_EQ(keys::MTime.Read(w.h.prefs()), kNow);
    int reported = 0;
    for (const std::string& line : w.h.lines)
        reported += line.find("is not a date and time") != std::string::npos ? 1 : 0;
    EXPECT_EQ(reported, 1);
}

TEST(DailyRewardMarkers, ButtonsSettingShowsTheFirstDayMarkerOnlyBeforeAnyOffer) {
    test::Harness h;
    auto& holder = h.engine().CreateObject("reward");
    // Kept inactive while the panels are built, so that ButtonsSetting runs only when the test
    // calls it.
    holder.SetActive(false);
    auto& reward = holder.AddComponent<DailyRewared>();
    for (int day = 1; day <= 7; ++day) {
        auto& panel = h.engine().CreateObject("Day" + std::to_string(day), &holder);
        panel.AddComponent<Button>();
        // ButtonsSetting reaches for the children at index 2 and 4, so every panel needs at least
        // five.
        for (int child = 0; child < 5; ++child) h.engine().CreateObject("c", &panel);
        reward._dailyPanels.push_back(panel.ref());
    }
    auto marker = [&](int day, std::size_t child) {
        return reward._dailyPanels[static_cast<std::size_t>(day - 1)]->children()[child];
    };
    // Both markers are turned on beforehand, so the test shows that they are actively hidden and
    // not merely left off.
    marker(3, 2)->SetActive(true);
    marker(5, 4)->SetActive(true);
    reward.ButtonsSetting();
    for (int day = 1; day <= 7; ++day) {
        EXPECT_EQ(marker(day, 2)->activeSelf(), day == 1) << day;
        EXPECT_FALSE(marker(day, 4)->activeSelf()) << day;
    }
    // A stored offer time is all it takes to hide the first day's marker at the next call.
    keys::MTime.Write(h.prefs(), "2024-05-01T08:00:00");
    reward.ButtonsSetting();
    EXPECT_FALSE(marker(1, 2)->activeSelf());
}

}  // namespace
}  // namespace dl
