// A game killed with SIGKILL in the middle of a run keeps what its store promises: every key as
// last written, except the best score, which may lag its last write by at most the coalescing
// interval of play time. The trace goes through a pipe, so the test kills the game at a point of
// the run it has read, without waiting on a clock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/menu_times.hpp"
#include "support/process.hpp"

namespace dl {
namespace {

using test::RunDashline;
using test::ScratchDir;

// How long a killed process may lag in the coalesced key, in seconds of play.
constexpr double kCoalesceInterval = 0.25;

// The store as `dashline prefs dump` lists it: key, type and value per line, tab-separated.
std::map<std::string, nlohmann::json> Dump(const std::string& save) {
    const auto r = RunDashline({"--save", save, "prefs", "dump"});
    EXPECT_EQ(r.status, 0) << r.out;
    std::map<std::string, nlohmann::json> out;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        const auto a = line.find('\t'), b = line.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        const std::string key = line.substr(0, a), type = line.substr(a + 1, b - a - 1),
                          value = line.substr(b + 1);
        if (type == "int")
            out[key] = std::stol(value);
        else if (type == "float")
            out[key] = std::stod(value);
        else
            out[key] = value;
    }
    return out;
}

struct Write {
    double rt;
    nlohmann::json value;
};

TEST(StoreKill, AKilledGameLosesAtMostAQuarterSecondOfBestScoreAndNothingElse) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        double killAt;  // real seconds of play
        const char* stateAtKill;
    };
    const Case cases[] = {
        // At a few moments of one record run, so that some fall late in an interval.
        {"in the middle of a record run", {"--invulnerable", "--seed", "1"}, 20.0, "Playing"},
        {"a little later", {"--invulnerable", "--seed", "1"}, 30.1, "Playing"},
        {"later still", {"--invulnerable", "--seed", "1"}, 40.2, "Playing"},
        {"well into it", {"--invulnerable", "--seed", "1"}, 50.3, "Playing"},
        {"after the run ended", {"--seed", "3"}, 45.0, "GameOver"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string fifo = dir / "trace.pipe";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const std::string script = dir.Write("in.txt", test::StartScript());
        std::vector<std::string> args = {DASHLINE_BINARY, "--headless", "--seconds", "600",
                                         "--save",        dir / "p.db", "--input",   script,
                                         "--trace",       fifo};
        args.insert(args.end(), c.args.begin(), c.args.end());

        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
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
        ASSERT_NE(in, nullptr);
        std::map<std::string, std::vector<Write>> writes;
        std::string state;
        bool killed = false;
        char buf[8192];
        std::string line;
        while (std::fgets(buf, sizeof buf, in)) {
            line += buf;
            if (line.empty() || line.back() != '\n') continue;
            const auto rec = nlohmann::json::parse(line);
            line.clear();
            if (rec["kind"] == "event" && rec["name"] == "store")
                writes[rec["key"].get<std::string>()].push_back({rec["rt"], rec["value"]});
            if (rec["kind"] == "frame") state = rec["state"];
            if (!killed && rec["kind"] == "frame" && rec["rt"].get<double>() >= c.killAt) {
                EXPECT_EQ(state, c.stateAtKill);
                ::kill(pid, SIGKILL);
                killed = true;  // what is still in the pipe was written before the kill
            }
        }
        std::fclose(in);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        const auto store = Dump(dir / "p.db");
        ASSERT_FALSE(writes["Best Score"].empty());
        for (const auto& [key, list] : writes) {
            const nlohmann::json& last = list.back().value;
            ASSERT_TRUE(store.contains(key)) << key << " was written and is not in the store";
            const nlohmann::json& stored = store.at(key);
            if (key != "Best Score") {
                EXPECT_EQ(stored, last) << key;
                continue;
            }
            // The stored best score was written no more than a quarter second of play before the
            // last write the game made (or is that last write, or one it committed and did not
            // get to trace).
            const double lastRt = list.back().rt;
            double storedRt = -1.0;
            for (const auto& w : list) {
                if (w.value == stored) storedRt = w.rt;
            }
            if (stored.get<int>() > last.get<int>()) continue;
            ASSERT_GE(storedRt, 0.0) << "stored " << stored << " was never written";
            EXPECT_LT(lastRt - storedRt, kCoalesceInterval + 1e-9)
                << "stored " << stored << " at " << storedRt << ", last " << last << " at "
                << lastRt;
            if (std::string(c.stateAtKill) != "Playing") {
                EXPECT_EQ(stored, last) << "a state change commits it";
            }
        }
    }
}

}  // namespace
}  // namespace dl
