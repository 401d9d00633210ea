// A character purchase killed with SIGKILL at random moments: the store always holds either the
// state before the whole purchase or the state after it, never the coins taken without the
// character, nor the character without the coins.
//
// The wait before each kill is real time on purpose: what is tested is a real process dying at an
// arbitrary instant. The outcome does not depend on where the kill lands; only which side of the
// purchase it lands on does.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "support/process.hpp"

namespace dl {
namespace {

using test::DumpStore;
using test::RunDashline;
using test::ScratchDir;
using test::SpawnDashline;

constexpr int kCoins = 10000;
constexpr int kPrice = 2500;  // character 3 in the game's data

// Browse to character 3 and buy it, right after the menu shows; the run ends just after.
const char* kScript =
    "9.2 press CharactersButton\n"
    "9.3 press ForwardButton\n"
    "9.4 press ForwardButton\n"
    "9.5 press ForwardButton\n"
    "9.6 press BuyCharacter3\n";

TEST(PurchaseKill, AHundredKillsAtRandomMomentsNeverLeaveHalfAPurchase) {
    ScratchDir dir;
    const std::string script = dir.Write("buy.txt", kScript);
    auto args = [&](const std::string& db) {
        // No adverts: the characters' interstitial would hold the purchase back.
        return std::vector<std::string>{"--headless", "--ads", "none",    "--seconds", "9.7",
                                        "--save",     db,      "--input", script};
    };
    auto fresh = [&](const std::string& db) {
        ASSERT_EQ(
            RunDashline({"--save", db, "prefs", "set", "Coins", std::to_string(kCoins)}).status, 0);
    };

    // How long a whole run takes here, to spread the kills over it.
    const std::string calibration = dir / "calibration.db";
    fresh(calibration);
    const auto begin = std::chrono::steady_clock::now();
    const pid_t whole = SpawnDashline(args(calibration));
    ASSERT_GT(whole, 0);
    int status = 0;
    waitpid(whole, &status, 0);
    const auto wall = std::chrono::steady_clock::now() - begin;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto done = DumpStore(calibration);
    ASSERT_EQ(done.at("Coins"), std::to_string(kCoins - kPrice)) << "the script buys";
    ASSERT_EQ(done.at("PlayerIndex3"), "1");

    std::mt19937 random(20261224);
    std::uniform_int_distribution<long long> when(
        0, std::chrono::duration_cast<std::chrono::microseconds>(wall).count() * 6 / 5);
    int before = 0, after = 0, finished = 0;
    for (int round = 0; round < 100; ++round) {
        const std::string db = dir / ("kill" + std::to_string(round) + ".db");
        fresh(db);
        const pid_t pid = SpawnDashline(args(db));
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(when(random)));
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        finished += WIFEXITED(status) ? 1 : 0;

        const auto store = DumpStore(db);
        const std::string coins = store.count("Coins") ? store.at("Coins") : "absent";
        const bool owned = store.count("PlayerIndex3") && store.at("PlayerIndex3") == "1";
        if (coins == std::to_string(kCoins) && !owned) {
            ++before;
        } else if (coins == std::to_string(kCoins - kPrice) && owned) {
            ++after;
        } else {
            ADD_FAILURE() << "round " << round << ": coins " << coins << ", character 3 "
                          << (owned ? "owned" : "not owned");
        }
    }
    EXPECT_EQ(before + after, 100);
    RecordProperty("killed_before_purchase", before);
    RecordProperty("killed_after_purchase", after);
    RecordProperty("ran_to_the_end", finished);
    std::printf("kills: %d before the purchase, %d after it (%d runs had already ended)\n", before,
                after, finished);
}

}  // namespace
}  // namespace dl
