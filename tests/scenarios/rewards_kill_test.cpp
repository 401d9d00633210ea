// A boost bought in the in-run store and a daily gift claimed, each killed with SIGKILL at random
// moments: the store holds the state before or the state after, never the coins taken without the
// boost or the gift recorded without its coins; and a launch after the kill never pays the gift a
// second time.
//
// The wait before each kill is real time on purpose: what is tested is a real process dying at an
// arbitrary instant. The outcome does not depend on where the kill lands; only which side of the
// transaction it lands on does.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/process.hpp"

namespace dl {
namespace {

using Store = std::map<std::string, std::string>;
using test::DumpStore;
using test::RunDashline;
using test::ScratchDir;
using test::SpawnDashline;

std::string Value(const Store& s, const std::string& key) {
    const auto it = s.find(key);
    return it == s.end() ? "absent" : it->second;
}

struct KillCase {
    std::vector<std::string> args;                     // the launch, without --save
    std::function<void(const std::string& db)> fresh;  // the store before it
    std::function<bool(const Store&)> before, after;   // the two whole states
};

// Runs the launch to its end once to learn its length, then kills `rounds` launches at random
// moments within it; returns how many landed before and after.
std::pair<int, int> KillAtRandom(const ScratchDir& dir, const KillCase& c, int rounds,
                                 const std::function<void(const std::string&)>& afterKill = {}) {
    auto args = [&](const std::string& db) {
        std::vector<std::string> a = c.args;
        a.insert(a.end(), {"--save", db});
        return a;
    };
    const std::string calibration = dir / "calibration.db";
    c.fresh(calibration);
    const auto begin = std::chrono::steady_clock::now();
    const pid_t whole = SpawnDashline(args(calibration));
    EXPECT_GT(whole, 0);
    int status = 0;
    waitpid(whole, &status, 0);
    const auto wall = std::chrono::steady_clock::now() - begin;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(c.after(DumpStore(calibration))) << "the launch does what it is killed in";

    std::mt19937 random(20260107);
    std::uniform_int_distribution<long long> when(
        0, std::chrono::duration_cast<std::chrono::microseconds>(wall).count() * 6 / 5);
    int before = 0, after = 0;
    for (int round = 0; round < rounds; ++round) {
        const std::string db = dir / ("kill" + std::to_string(round) + ".db");
        c.fresh(db);
        const pid_t pid = SpawnDashline(args(db));
        EXPECT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(when(random)));
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        const Store store = DumpStore(db);
        if (c.before(store)) {
            ++before;
        } else if (c.after(store)) {
            ++after;
        } else {
            std::string all;
            for (auto& [k, v] : store) all += k + "=" + v + " ";
            ADD_FAILURE() << "round " << round << ": half a transaction: " << all;
        }
        if (afterKill) afterKill(db);
    }
    return {before, after};
}

void Set(const std::string& db, const std::vector<std::pair<std::string, std::string>>& values) {
    for (auto& [key, value] : values) {
        const char* type = key == "M_time" ? "--string" : "--int";
        ASSERT_EQ(RunDashline({"--save", db, "prefs", "set", type, key, value}).status, 0) << key;
    }
}

TEST(RewardsKill, ABoostBoughtInTheRunIsPaidAndStockedTogetherOrNotAtAll) {
    ScratchDir dir;
    // The jetpack's button opens the store on an empty stock; the buy follows at once.
    const std::string script = dir.Write("buy.txt",
                                         "9.08 press ConsentNo\n9.1 start\n"
                                         "11.4 press JetpackBoostButton\n"
                                         "11.5 press BuyJetpacksButton\n");
    KillCase c;
    c.args = {"--headless", "--ads", "none", "--seconds", "11.6", "--input", script};
    c.fresh = [](const std::string& db) {
        Set(db, {{"FirstTimeBoostsGiven", "1"}, {"Jetpacks", "0"}, {"Coins", "1000"}});
    };
    c.before = [](const Store& s) {
        return Value(s, "Coins") == "1000" && Value(s, "Jetpacks") == "0";
    };
    c.after = [](const Store& s) {
        return Value(s, "Coins") == "700" && Value(s, "Jetpacks") == "1";
    };
    const auto [before, after] = KillAtRandom(dir, c, 60);
    EXPECT_EQ(before + after, 60);
    std::printf("boost kills: %d before the purchase, %d after it\n", before, after);
}

TEST(RewardsKill, AClaimKilledDuringItsCountUpIsPaidOnceOrNotClaimedAndNeverPaidTwice) {
    ScratchDir dir;
    const std::string clock = "2024-05-02T09:00:00";
    // Day 5 (300 coins) is due; the claim comes as the panel opens, and its count-up runs to the
    // launch's end.
    const std::string script =
        dir.Write("claim.txt", "9.2 press DailyRewardButton\n9.3 press ClaimButton\n");
    KillCase c;
    c.args = {"--headless", "--ads", "none",    "--seconds", "11.2",
              "--clock",    clock,   "--input", script};
    c.fresh = [](const std::string& db) {
        Set(db, {{"showConsent", "1"},
                 {"Coins", "1000"},
                 {"M_Day", "4"},
                 {"M_time", "2024-05-01T08:00:00"}});
    };
    c.before = [](const Store& s) {
        return Value(s, "Coins") == "1000" && Value(s, "LastCollectedGift") == "absent";
    };
    c.after = [](const Store& s) {
        return Value(s, "Coins") == "1300" && Value(s, "LastCollectedGift") == "5";
    };
    // The same player comes back at once and claims whatever is offered.
    int offeredAgain = 0;
    const auto relaunch = [&](const std::string& db) {
        const Store killed = DumpStore(db);
        const auto r = RunDashline({"--headless", "--ads", "none", "--seconds", "11.8", "--clock",
                                    clock, "--input", script, "--save", db});
        EXPECT_EQ(r.status, 0);
        const Store later = DumpStore(db);
        EXPECT_TRUE(Value(later, "Coins") == "1000" || Value(later, "Coins") == "1300")
            << "coins " << Value(later, "Coins");
        EXPECT_EQ(Value(later, "Coins") == "1300", Value(later, "LastCollectedGift") == "5");
        if (c.after(killed)) {
            EXPECT_EQ(Value(later, "Coins"), "1300") << "paid once";
        }
        offeredAgain += Value(killed, "M_time") == "2024-05-01T08:00:00" ? 1 : 0;
    };
    const auto [before, after] = KillAtRandom(dir, c, 40, relaunch);
    EXPECT_EQ(before + after, 40);
    std::printf("claim kills: %d before the claim, %d after it; %d before the offer was stored\n",
                before, after, offeredAgain);
}

}  // namespace
}  // namespace dl
