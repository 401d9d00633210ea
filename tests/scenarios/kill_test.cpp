// The game killed with SIGKILL at a random moment of a session that buys a character, plays a
// run and ends it (the run's coins banked at the game over): the next launch finds a store it can
// read (nothing set aside) and no balance lower than the session could have made it. The moment is
// a random line of the session's trace, read from a pipe as the game writes it: no clock is
// waited on. DASHLINE_KILL_ROUNDS sets the number of rounds (20; make soak runs 500).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/menu_times.hpp"
#include "support/process.hpp"

namespace dl {
namespace {

using test::RunDashline;
using test::ScratchDir;

constexpr int kCoins = 10000;
constexpr int kGems = 3;
constexpr int kPrice = 2500;  // character 3 in the game's data

// Answer the first start's consent dialog, buy character 3 once the menu shows, then play it (the
// select button) until the runner crashes and the run ends.
const std::string kScript = std::to_string(test::kConsentAt) + " " + test::kAnswerConsent +
                            "\n"
                            "9.2 press CharactersButton\n"
                            "9.3 press ForwardButton\n"
                            "9.4 press ForwardButton\n"
                            "9.5 press ForwardButton\n"
                            "9.6 press BuyCharacter3\n"
                            "9.7 press onPlay\n";

std::map<std::string, std::string> Dump(const std::string& db, int* status = nullptr) {
    std::map<std::string, std::string> out;
    const auto r = RunDashline({"--save", db, "prefs", "dump"});
    if (status) *status = r.status;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        const auto a = line.find('\t'), b = line.rfind('\t');
        if (a != std::string::npos && b != a) out[line.substr(0, a)] = line.substr(b + 1);
    }
    return out;
}

int IntOf(const std::map<std::string, std::string>& store, const std::string& key, int absent) {
    const auto it = store.find(key);
    return it == store.end() ? absent : std::atoi(it->second.c_str());
}

// Runs the session on `db`, killing it once `killAfter` trace lines have been read (never, when
// negative). Returns the number of lines read.
int Session(const ScratchDir& dir, const std::string& db, const std::string& script,
            int killAfter) {
    const std::string fifo = dir / "trace.pipe";
    ::unlink(fifo.c_str());
    if (::mkfifo(fifo.c_str(), 0600) != 0) return -1;
    std::vector<std::string> args = {DASHLINE_BINARY, "--headless", "--ads",   "none",
                                     "--seconds",     "40",         "--save",  db,
                                     "--input",       script,       "--trace", fifo};
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    FILE* in = std::fopen(fifo.c_str(), "r");
    int lines = 0;
    char buf[16384];
    while (in && std::fgets(buf, sizeof buf, in)) {
        if (++lines == killAfter) {
            ::kill(pid, SIGKILL);
            break;
        }
    }
    if (in) std::fclose(in);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return lines;
}

void Seed(const std::string& db) {
    for (const auto& [key, value] :
         {std::pair<std::string, int>{"Coins", kCoins}, {"gemsCount", kGems}})
        ASSERT_EQ(RunDashline({"--save", db, "prefs", "set", key, std::to_string(value)}).status,
                  0);
}

TEST(Kill, AGameKilledAtAnyMomentLeavesAReadableStoreAndNoBalanceLower) {
    const char* env = std::getenv("DASHLINE_KILL_ROUNDS");
    const int rounds = env ? std::max(1, std::atoi(env)) : 20;
    ScratchDir dir;
    const std::string script = dir.Write("session.txt", kScript);

    // The whole session, unkilled: it buys, plays, and banks the run's coins at the game over.
    const std::string whole = dir / "whole.db";
    Seed(whole);
    const int length = Session(dir, whole, script, -1);
    const auto done = Dump(whole);
    ASSERT_EQ(done.at("PlayerIndex3"), "1") << "the session buys";
    ASSERT_GT(IntOf(done, "Coins", 0), kCoins - kPrice) << "and banks a run's coins";
    ASSERT_GT(IntOf(done, "Best Score", 0), 0) << "after a run";
    ASSERT_GT(length, 100);

    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> when(1, length);
    int bought = 0, banked = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string db = dir / ("kill" + std::to_string(round) + ".db");
        Seed(db);
        Session(dir, db, script, when(random));
        int status = -1;
        const auto store = Dump(db, &status);
        EXPECT_EQ(status, 0);
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            ASSERT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos)
                << "the store was set aside";
        const bool owned = IntOf(store, "PlayerIndex3", 0) == 1;
        const int coins = IntOf(store, "Coins", -1);
        // Coins go down only by the price of the character, and only with it.
        EXPECT_GE(coins + (owned ? kPrice : 0), kCoins) << "coins " << coins;
        // And up only by what the whole session banks (the same run: one seed, one script).
        EXPECT_LE(coins + (owned ? kPrice : 0),
                  kCoins + IntOf(done, "Coins", 0) - (kCoins - kPrice))
            << "coins " << coins;
        EXPECT_GE(IntOf(store, "gemsCount", -1), kGems);
        bought += owned ? 1 : 0;
        banked += coins > kCoins - kPrice && owned ? 1 : 0;
    }
    std::printf("kills: %d rounds, %d after the purchase, %d after the banking\n", rounds, bought,
                banked);
}

}  // namespace
}  // namespace dl
