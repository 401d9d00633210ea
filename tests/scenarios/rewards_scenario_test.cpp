// The daily reward, the consent dialog and the rate-us prompt through the binary: launches on one
// store with the device clock set by --clock, as a player who comes back day after day would.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/menu_times.hpp"
#include "support/process.hpp"

namespace dl {
namespace {

using nlohmann::json;
using test::Events;
using test::ReadTrace;
using test::RunDashline;
using test::ScratchDir;

// The menu starts 9 s after launch: a gift offered then is stored 9 s after the clock's start.
constexpr const char* kAnswered = "9.08 press ConsentNo\n";
// The same, and the day's gift claimed: an unclaimed one would be offered again at the next start.
constexpr const char* kAnsweredAndClaimed =
    "9.08 press ConsentNo\n9.2 press DailyRewardButton\n9.9 press ClaimButton\n";

// Fixture for a player's repeated launches. Every launch of a test runs on the one store in db, so
// what an earlier launch saved decides what a later one offers. GoogleTest builds a new fixture
// for each test, so no store carries over between tests.
struct Rewards : ::testing::Test {
    ScratchDir dir;
    std::string db = dir / "p.db";
    int launches = 0;
    std::string lastOut;  // what the last launch printed

    // Runs the binary's own prefs command, so a test can prepare the store before a launch. The
    // assertion returns only from Set: after a failure the test's body still goes on.
    void Set(const std::string& key, const std::string& value, const char* type = "--int") {
        ASSERT_EQ(RunDashline({"--save", db, "prefs", "set", type, key, value}).status, 0);
    }
    // Trailing line ends are stripped so that callers can compare the printed value exactly.
    std::string Get(const std::string& key) {
        std::string out = RunDashline({"--save", db, "prefs", "get", key}).out;
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }
    // Plays one launch on the shared store and returns its trace. An empty clock leaves --clock
    // out altogether. The exit status is checked with EXPECT because ASSERT would need a function
    // that returns void.
    std::vector<json> Launch(const std::string& clock, const std::string& script,
                             double seconds = 11.0, const std::vector<std::string>& more = {}) {
        // The number is raised before use, so the first launch writes in1.txt and t1.jsonl and no
        // launch overwrites the files of another.
        const std::string n = std::to_string(++launches);
        const std::string input = dir.Write("in" + n + ".txt", script);
        const std::string trace = dir / ("t" + n + ".jsonl");
        std::vector<std::string> args{"--headless", "--seconds", std::to_string(seconds),
                                      "--save",     db,          "--input",
                                      input,        "--trace",   trace};
        if (!clock.empty()) args.insert(args.end(), {"--clock", clock});
        // Adverts are off unless the caller passes its own --ads, which keeps the option from
        // appearing twice.
        if (std::find(more.begin(), more.end(), "--ads") == more.end())
            args.insert(args.end(), {"--ads", "none"});
        args.insert(args.end(), more.begin(), more.end());
        const auto r = RunDashline(args);
        EXPECT_EQ(r.status, 0) << r.out;
        lastOut = r.out;
        return ReadTrace(trace);
    }
    // Keeps the trace's order, which lets callers compare whole sequences or take the first match.
    // An event without an op field counts as an empty op and is passed over.
    static std::vector<json> Ops(const std::vector<json>& trace, const std::string& name,
                                 const std::string& op) {
        std::vector<json> out;
        for (auto& e : Events(trace, name))
            if (e.value("op", "") == op) out.push_back(e);
        return out;
    }
    static std::vector<int> Offered(const std::vector<json>& trace) {
        std::vector<int> days;
        for (auto& e : Ops(trace, "reward", "offered")) days.push_back(e["day"]);
        return days;
    }
    static std::vector<std::string> Countdowns(const std::vector<json>& trace) {
        std::vector<std::string> texts;
        for (auto& e : Ops(trace, "reward", "countdown")) texts.push_back(e["text"]);
        return texts;
    }
};

TEST_F(Rewards, TheFirstStartOffersDayOneAndStoresTheTimeOfTheOffer) {
    const auto trace = Launch("2024-05-01T08:00:00", kAnswered);
    EXPECT_EQ(Offered(trace), std::vector<int>{1});
    EXPECT_EQ(Get("M_Day"), "1");
    // Eight o'clock plus the nine seconds before the menu starts.
    EXPECT_EQ(Get("M_time"), "2024-05-01T08:00:09");
}

// The offer's own diagnostics are for the log and the trace: a player's terminal shows only the
// summary, on the first launch and on one after a gap alike.
TEST_F(Rewards, TheOffersDiagnosticsAreTracedAsErrorsButNotPrinted) {
    using Lines = std::vector<std::pair<std::string, std::string>>;
    // Keeps only the error lines, in order, so log lines of other levels cannot upset the
    // comparison.
    const auto logged = [](const std::vector<json>& trace) {
        Lines lines;
        for (auto& e : Events(trace, "log"))
            if (e["level"] == "error") lines.emplace_back(e["level"], e["text"]);
        return lines;
    };
    struct Case {
        const char* clock;
        Lines errors;
    };
    // The order of the cases matters, since both launches use the same store: the second, two days
    // on, finds the offer that the first one stored.
    for (const Case& c : {Case{"2024-05-01T08:00:00", {{"error", "FIRST DAY"}}},
                          Case{"2024-05-03T08:00:00",
                               {{"error", "FIRST DAY"}, {"error", "PEHLE: 3"}, {"error", "3"}}}}) {
        const auto trace = Launch(c.clock, kAnswered);
        EXPECT_EQ(logged(trace), c.errors) << c.clock;
        EXPECT_EQ(lastOut.find("error"), std::string::npos) << c.clock << ":\n" << lastOut;
        // Eleven seconds, the default length of a launch, at 60 frames a second.
        EXPECT_NE(lastOut.find("dashline: 660 frames"), std::string::npos) << lastOut;
    }
}

TEST_F(Rewards, TwentyThreeHoursFiftyNineMinutesAfterAnOfferTheCountdownShowsAMinuteLeft) {
    // Thirteen seconds instead of eleven leave time for the claim pressed at 9.9 s to finish.
    Launch("2024-05-01T08:00:00", kAnsweredAndClaimed, 13);
    const auto trace = Launch("2024-05-02T07:59:00", "");
    EXPECT_TRUE(Offered(trace).empty());
    ASSERT_EQ(Ops(trace, "reward", "waiting").size(), 1u);
    const auto texts = Countdowns(trace);
    ASSERT_FALSE(texts.empty());
    // The offer was stored at 08:00:09, so the next is due at 08:00:09 on 2 May. This menu starts
    // at 07:59:09, with 60 s to go, and the first text comes a second later, at 59.
    EXPECT_EQ(texts.front(), "00:00:59");
    // It is written a second after the menu starts.
    const double shownAt = Ops(trace, "reward", "countdown").front()["rt"];
    const double waitingAt = Ops(trace, "reward", "waiting").front()["rt"];
    // The tolerance is one and a half frames at 60 frames a second.
    EXPECT_NEAR(shownAt - waitingAt, 1.0, 1.5 / 60);
}

// One row: M_Day before the launch, the day then offered, M_Day after it, and the day offered one
// day later. The offered and stored days differ in this table: day 7 is stored as 0 or as 1.
struct ScheduleCase {
    const char* name;
    int storedDay;
    const char* clock;  // the launch's clock; the last offer was 2024-05-01T08:00:00
    int offered, storedAfter, nextDay;
};

// Rewards already derives from Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
struct Schedule : Rewards, ::testing::WithParamInterface<ScheduleCase> {};

TEST_P(Schedule, DaySevenComesAfterSixOrAfterAGapPastItAndTheNextDayFollows) {
    const ScheduleCase& c = GetParam();
    Set("M_Day", std::to_string(c.storedDay));
    Set("M_time", "2024-05-01T08:00:00", "--string");
    // Marks the consent as answered. Otherwise the dialog would be due and hold the game still,
    // and the empty script has no press to answer it.
    Set("showConsent", "1");
    EXPECT_EQ(Offered(Launch(c.clock, "")), std::vector<int>{c.offered});
    EXPECT_EQ(Get("M_Day"), std::to_string(c.storedAfter));
    // A day after that offer (which was stored 9 s into the launch), and a few seconds more.
    const std::string offeredAt = Get("M_time");
    std::string next = offeredAt;
    // Index 9 is the last digit of the day: 2024-05-02T08:00:09 becomes 2024-05-03T08:00:09. There
    // is no carry, so a day ending in 9 would not work here.
    next[9] = static_cast<char>(next[9] + 1);  // the days of this table stay within May
    EXPECT_EQ(Offered(Launch(next, "")), std::vector<int>{c.nextDay});
}

// Six and one day gives 7, stored as 0, so 1 follows. Five and four days would be 9, past the
// week: 7 is offered, but 1 is stored and 2 follows.
INSTANTIATE_TEST_SUITE_P(
    Rewards, Schedule,
    ::testing::Values(ScheduleCase{"SixAndADay", 6, "2024-05-02T08:00:00", 7, 0, 1},
                      ScheduleCase{"FiveAndFourDays", 5, "2024-05-05T08:00:00", 7, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Rewards, AClaimOfThreeHundredOnAThousandCountsUpToTwelveHundredThenShowsThirteen) {
    // Day 5 of the game's data is worth 300 coins.
    Set("M_Day", "4");
    // The launch comes 25 hours after this offer, so day 4 moves on to day 5.
    Set("M_time", "2024-05-01T08:00:00", "--string");
    Set("Coins", "1000");
    Set("showConsent", "1");
    const auto trace =
        Launch("2024-05-02T09:00:00", "9.2 press DailyRewardButton\n9.9 press ClaimButton\n", 13);
    ASSERT_EQ(Offered(trace), std::vector<int>{5});
    const auto claimed = Ops(trace, "reward", "claimed");
    ASSERT_EQ(claimed.size(), 1u);
    EXPECT_EQ(claimed[0]["coins"], 300);
    std::vector<std::string> shown, expected;
    for (auto& e : Ops(trace, "reward", "counter")) shown.push_back(e["text"]);
    // Twenty steps of 10 give 1010 up to 1200; the last text then jumps to the full 1300.
    for (int i = 1; i <= 20; ++i) expected.push_back(std::to_string(1000 + 10 * i));
    expected.push_back("1300");
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(Get("Coins"), "1300");
    EXPECT_EQ(Get("LastCollectedGift"), "5");
}

TEST_F(Rewards, AClockSetBackAfterAClaimOffersTheNextDayAtOnce) {
    Launch("2024-05-01T08:00:00", kAnsweredAndClaimed, 13);  // offered at 08:00:09
    // Makes sure the claim went through: an unclaimed day 1 would be offered again and day 2 would
    // not come.
    ASSERT_EQ(Get("LastCollectedGift"), "1");
    // The offer's time is two hours ahead of this clock: waiting for it would take more than a
    // day, so the next day's gift comes now.
    const auto trace = Launch("2024-05-01T05:59:59", "", 12);
    // The menu starts at 06:00:08, while the stored offer says 08:00:09. A day after that offer is
    // still 26 hours and a second away.
    EXPECT_EQ(Offered(trace), std::vector<int>{2});
    EXPECT_EQ(Get("M_Day"), "2");
    EXPECT_EQ(Get("M_time"), "2024-05-01T06:00:08");
}

TEST_F(Rewards, AGiftLeftUnclaimedIsOfferedAgainAtTheNextStartAndPaidOnce) {
    Set("Coins", "500");
    Launch("2024-05-01T08:00:00", kAnswered);  // day 1 offered, not claimed
    // Twelve hours on, the day is not yet up, so this offer can only be the unclaimed gift coming
    // back. The consent was answered in the first launch and needs no press.
    const auto trace =
        Launch("2024-05-01T20:00:00", "9.2 press DailyRewardButton\n9.9 press ClaimButton\n", 13);
    EXPECT_EQ(Offered(trace), std::vector<int>{1});
    ASSERT_EQ(Ops(trace, "reward", "claimed").size(), 1u);
    // Day 1 pays 100 on top of the 500, once, although it was offered twice.
    EXPECT_EQ(Get("Coins"), "600");
    EXPECT_EQ(Get("M_time"), "2024-05-01T08:00:09") << "the offer's time stays";
    const auto later = Launch("2024-05-01T21:00:00", "", 11);
    EXPECT_TRUE(Offered(later).empty()) << "claimed: nothing until the day is up";
}

TEST_F(Rewards, TheFirstStartStandsStillUntilTheConsentIsAnsweredAndNoMeansNeverAgain) {
    auto trace = Launch("", "12 press ConsentNo\n", 14);
    const auto starts = Ops(trace, "consent", "start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["due"], true);
    const double askedAt = starts[0]["rt"];
    std::vector<double> frozen, after;
    // In a frame event rt runs on while the game is paused and t is game time, so a standstill
    // shows as a constant t.
    for (auto& f : trace) {
        if (f["kind"] != "frame") continue;
        const double rt = f["rt"];
        // The small margin leaves out the frame in which the dialog comes up, and the upper bound
        // stops before the press at 12 s.
        if (rt > askedAt + 0.01 && rt < 12.0) {
            frozen.push_back(f["t"]);
            EXPECT_EQ(f["timeScale"], 0.0);
        }
        if (rt > 12.1) after.push_back(f["t"]);
    }
    ASSERT_GT(frozen.size(), 100u);
    EXPECT_EQ(frozen.front(), frozen.back()) << "no game time passes before the answer";
    ASSERT_GT(after.size(), 10u);
    // About 1.9 s remain between 12.1 s and the end at 14 s, so game time must advance by more
    // than 1.5 s once the answer is given.
    EXPECT_GT(after.back(), after.front() + 1.5);
    EXPECT_EQ(Get("showConsent"), "1");
    EXPECT_EQ(Get("setConsent"), "0");

    trace = Launch("", "", 11);
    EXPECT_EQ(Ops(trace, "consent", "start")[0]["due"], false);
    for (auto& e : Events(trace, "panel")) EXPECT_NE(e["panel"], "ConsentDialog");
}

TEST_F(Rewards, DeclineAsksAgainAtTheNextStartAndTheAdvertsFollowEveryAnswer) {
    auto consentOf = [](const std::vector<json>& trace) {
        std::vector<bool> out;
        for (auto& e : Ops(trace, "ad", "consent")) out.push_back(e["consent"]);
        return out;
    };
    // Adverts on: the stand-in starts with the stored answer, none yet, and hears each answer.
    auto trace = Launch("", "9.5 press ConsentDecline\n", 11, {"--ads", "all"});
    // A single entry: the stored answer at the start. Decline adds no second one.
    EXPECT_EQ(consentOf(trace), std::vector<bool>{false});
    EXPECT_NE(Get("showConsent"), "1") << "still due";
    for (auto& e : Ops(trace, "ad", "banner shown")) EXPECT_EQ(e["personalised"], false);

    trace = Launch("", "9.5 press ConsentYes\n", 11, {"--ads", "all"});
    EXPECT_EQ(Ops(trace, "consent", "start")[0]["due"], true) << "Decline asks again";
    // The stored answer comes first, then the Yes. The extra parentheses keep the comma inside the
    // braces from splitting the macro's arguments.
    EXPECT_EQ(consentOf(trace), (std::vector<bool>{false, true}));
    EXPECT_EQ(Get("setConsent"), "1");

    trace = Launch("", "", 11, {"--ads", "all"});
    EXPECT_EQ(Ops(trace, "consent", "start")[0]["due"], false);
    EXPECT_EQ(consentOf(trace), std::vector<bool>{true});
    const auto banners = Ops(trace, "ad", "banner shown");
    ASSERT_FALSE(banners.empty());
    for (auto& e : banners) EXPECT_EQ(e["personalised"], true);
}

// A seed whose first game over shows the prompt, and when it shows.
struct Prompted {
    // Empty until a seed is found; the search loop and the assertion after it both rely on that.
    std::string seed;
    double at = 0;
};

TEST_F(Rewards, RateOnceAndThePromptNeverComesBackAndADoubleTapActsOnce) {
    const std::string start = test::StartScript();
    Prompted found;
    for (int seed = 1; seed <= 12 && found.seed.empty(); ++seed) {
        // Each probe has its own store, so its game over is a first one and the fixture's store
        // stays unused for the real launch.
        const std::string probe = dir / ("probe" + std::to_string(seed) + ".db");
        const std::string trace = dir / ("probe" + std::to_string(seed) + ".jsonl");
        const std::string input = dir.Write("probe.txt", start);
        ASSERT_EQ(
            RunDashline({"--headless", "--ads", "none", "--seconds", "40", "--seed",
                         std::to_string(seed), "--save", probe, "--input", input, "--trace", trace})
                .status,
            0);
        const auto draws = Ops(ReadTrace(trace), "rateUs", "event");
        if (!draws.empty() && draws[0]["shown"] == true) {
            found = {std::to_string(seed), draws[0]["rt"].get<double>()};
        }
    }
    ASSERT_FALSE(found.seed.empty()) << "no seed of twelve showed the prompt";

    std::ostringstream script;
    // The same seed on a fresh store repeats the probe's run, so the prompt's time from the probe
    // can place both taps, a tenth of a second apart.
    script << start << found.at + 0.5 << " press RateUsButton\n"
           << found.at + 0.6 << " press RateUsButton\n";
    auto trace = Launch("", script.str(), found.at + 3.0, {"--seed", found.seed});
    ASSERT_EQ(Ops(trace, "rateUs", "rate").size(), 1u);
    int refused = 0;
    // A press the game did not act on carries an ignored field in its input event.
    for (auto& e : Events(trace, "input"))
        refused += e["action"] == "press RateUsButton" && e.contains("ignored") ? 1 : 0;
    EXPECT_EQ(refused, 1) << "the second tap finds the button dead";
    EXPECT_EQ(Events(trace, "url").size(), 1u);
    EXPECT_EQ(Get("ShowRateUs"), "1");
    int homes = 0;
    // Counts scene changes after the prompt appeared; a second tap that acted would add another.
    for (auto& e : Events(trace, "scene")) homes += e["rt"].get<double>() > found.at ? 1 : 0;
    EXPECT_EQ(homes, 1) << "Rate goes home once";

    // Later launches, with this seed or another: the game over shows no prompt and draws nothing.
    for (const std::string& seed : {found.seed, std::string("77")}) {
        trace = Launch("", start, 40, {"--seed", seed});
        const auto draws = Ops(trace, "rateUs", "event");
        ASSERT_EQ(draws.size(), 1u) << seed;
        EXPECT_EQ(draws[0]["shown"], false);
        // With the prompt switched off, the event is still traced but has no draw field.
        EXPECT_FALSE(draws[0].contains("draw"));
        for (auto& e : Events(trace, "panel")) EXPECT_NE(e["panel"], "rateUsPanel");
    }
}

}  // namespace
}  // namespace dl
