// dashline-server killed with SIGKILL at random moments while players submit real runs and its
// workers verify them, each process started again at once: on SQLite the one serve process with
// its own worker threads, on PostgreSQL two serve processes and two verify processes beside them.
// In the end every run is accepted exactly once, each with its score on the board, and no job is
// left behind (a dead worker's lease runs out and another worker takes the job).
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "played_run.hpp"
#include "postgres_fixture.hpp"
#include "server/store.hpp"
#include "server_process.hpp"

namespace dl::server {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;
using testing::ServerProcess;

using testing::TodayUtc;

double UnixNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct Layout {
    const char* name;
    bool postgres;
    int serves;
    int serveWorkers;  // verify threads in each serve process
    int verifiers;     // verify processes beside them, one thread each
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

struct Answer {
    int status = 0;  // 0: no serve process answered before the deadline
    json body;
};

class KillServer : public ::testing::TestWithParam<Layout> {};

TEST_P(KillServer, RunsSubmittedWhileItIsKilledAreEachAcceptedOnce) {
    const Layout& layout = GetParam();
    const fs::path dir =
        fs::temp_directory_path() / ("dlkill-" + std::to_string(std::random_device{}()));
    std::string db = (dir / "board.sqlite").string();
    if (layout.postgres) {
        std::string why;
        auto* server = testing::LocalPostgres::Get(&why);
        if (!server) GTEST_SKIP() << why;
        db = server->NewDatabase();
    }
    fs::create_directories(dir);
    const std::string day = TodayUtc();
    constexpr int kRuns = 8;
    constexpr int kKills = 8;
    std::vector<std::string> runs;
    for (int i = 0; i < kRuns; ++i) runs.push_back(testing::PlayedRun(dir, 100 + i, 0.5f, day));

    // Short leases, so that a dead worker's job comes back within a second or two; attempts
    // enough that the kills never use them up (a job refused for its attempts would be one lost).
    std::vector<std::string> common{
        "--lease", "1", "--attempts", "100", "--data", DASHLINE_SOURCE_DIR "/data",
        // The test polls as fast as it can: no rate in its way.
        "--address-rate", "1000000", "--token-rate", "1000000", "--players-rate", "1000000"};
    std::vector<std::string> serveArgs = common;
    serveArgs.insert(serveArgs.end(), {"--workers", std::to_string(layout.serveWorkers)});
    std::vector<std::string> verifyArgs = common;
    verifyArgs.insert(verifyArgs.end(), {"--workers", "1"});

    struct Process {
        bool serve;
        fs::path log;
        ServerProcess running;
    };
    std::mutex mutex;  // guards `processes` between the killer and the players
    std::vector<Process> processes;
    // However the test ends, no process of its own is left behind.
    struct Reaper {
        std::vector<Process>& processes;
        ~Reaper() {
            for (Process& process : processes) testing::Kill(process.running);
        }
    } reaper{processes};
    for (int i = 0; i < layout.serves + layout.verifiers; ++i) {
        processes.push_back({i < layout.serves, dir / ("p" + std::to_string(i) + ".log"), {}});
    }
    const auto start = [&](Process& process) {
        process.running =
            process.serve
                ? testing::StartServe(DASHLINE_SERVER_BINARY, db, serveArgs, process.log)
                : testing::StartVerify(DASHLINE_SERVER_BINARY, db, verifyArgs, process.log);
    };
    for (Process& process : processes) {
        start(process);
        ASSERT_GT(process.running.pid, 0) << "it did not start: see " << process.log;
        if (process.serve) {
            ASSERT_NE(process.running.port, 0) << process.log;
        }
    }

    // Generous: a sanitized build on a loaded machine replays slowly.
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    // A request to any serve process that is up, sent again (to another, or once it is back) until
    // one answers it.
    std::mt19937 pick(5);
    const auto ask = [&](const std::function<httplib::Result(httplib::Client&)>& call) {
        while (Clock::now() < deadline) {
            int port = 0;
            {
                std::lock_guard lock(mutex);
                port = processes[pick() % static_cast<unsigned>(layout.serves)].running.port;
            }
            if (port != 0) {
                httplib::Client client("127.0.0.1", port);
                client.set_connection_timeout(2, 0);
                if (auto result = call(client); result && result->status != 503) {
                    return Answer{result->status, json::parse(result->body, nullptr, false)};
                }
            }
            // The process was killed under the request; the killer starts it again.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return Answer{};
    };

    // The killer: every other kill lands on a process while it holds a job (mid-replay), the
    // others on any process at a random moment (serve processes while they take submissions).
    std::atomic<bool> settled{false};
    std::atomic<int> kills{0};
    std::atomic<int> holderKills{0};
    std::thread killer;
    struct Joiner {  // the killer stops before the processes are reaped
        std::atomic<bool>& settled;
        std::thread& killer;
        ~Joiner() {
            settled = true;
            if (killer.joinable()) killer.join();
        }
    } joiner{settled, killer};
    killer = std::thread([&] {
        std::mt19937 random(7);
        auto store = OpenStore(db);  // only read: who holds a lease
        while (kills < kKills && !settled && Clock::now() < deadline) {
            pid_t victim = 0;
            const bool atHolder = kills % 2 == 0;
            if (atHolder) {
                const auto holders = store->LeaseHolders(UnixNow());
                if (holders.empty()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    continue;
                }
                victim = testing::OwnerPid(holders[random() % holders.size()]);
                std::this_thread::sleep_for(std::chrono::milliseconds(random() % 20));
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 60));
                std::lock_guard lock(mutex);
                victim = processes[random() % processes.size()].running.pid;
            }
            Process* target = nullptr;
            ServerProcess dying;
            {
                std::lock_guard lock(mutex);
                for (Process& process : processes) {
                    if (process.running.pid == victim && victim > 0) target = &process;
                }
                if (!target) continue;  // its lease was another, older process's
                dying = target->running;
                target->running.port = 0;  // no more requests to it
            }
            testing::Kill(dying);
            ++kills;
            holderKills += atHolder;
            // Started again at once (and again, should the start itself fail).
            Process restarted = *target;
            do {
                start(restarted);
            } while (restarted.running.pid <= 0 && Clock::now() < deadline);
            std::lock_guard lock(mutex);
            target->running = restarted.running;
        }
    });

    std::vector<std::string> ids;
    std::vector<std::string> tokens;
    for (int i = 0; i < kRuns; ++i) {
        const Answer joined = ask([](httplib::Client& c) { return c.Post("/v1/players"); });
        ASSERT_EQ(joined.status, 201);
        tokens.push_back(joined.body["token"]);
        const httplib::Headers bearer{{"Authorization", "Bearer " + tokens.back()}};
        const Answer sent = ask([&](httplib::Client& c) {
            return c.Post("/v1/runs", bearer, runs[i], "application/octet-stream");
        });
        // 409 when the run was queued but its answer was lost to a kill: the run sent again is
        // told its id.
        ASSERT_TRUE(sent.status == 202 || (sent.status == 409 && sent.body.contains("id")))
            << sent.status << " " << sent.body.dump();
        ids.push_back(sent.body["id"]);
    }
    const auto allSettled = [&] {
        for (const std::string& id : ids) {
            const Answer got = ask([&](httplib::Client& c) { return c.Get("/v1/runs/" + id); });
            if (got.status != 200 || got.body["status"] == "pending") return false;
        }
        return true;
    };
    // The players wait on the service (another process does the work): look every few ms.
    while (!allSettled() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    settled = true;
    killer.join();
    ASSERT_TRUE(allSettled()) << "a job was left behind";

    // Every run accepted, and on the board once with its score.
    std::map<std::string, std::int64_t> scores;
    for (const std::string& id : ids) {
        const Answer got = ask([&](httplib::Client& c) { return c.Get("/v1/runs/" + id); });
        EXPECT_EQ(got.body["status"], "accepted") << got.body.dump();
        scores[id] = got.body.value("score", std::int64_t{-1});
    }
    const Answer board = ask(
        [&](httplib::Client& c) { return c.Get("/v1/leaderboards/daily/" + day + "?limit=100"); });
    ASSERT_EQ(board.body["entries"].size(), static_cast<std::size_t>(kRuns)) << board.body.dump();
    std::map<std::string, std::int64_t> ranks;
    for (const json& entry : board.body["entries"]) {
        const std::string run = entry["run"];
        EXPECT_EQ(scores.count(run), 1u) << entry.dump();
        EXPECT_EQ(entry["score"], scores[run]);
        ranks[run] = entry["rank"];
    }
    // Each player's rank, which the board's counts give, is the place on the whole board: a run
    // accepted twice would count twice and push the others down.
    for (int i = 0; i < kRuns; ++i) {
        const httplib::Headers bearer{{"Authorization", "Bearer " + tokens[i]}};
        const Answer around = ask([&](httplib::Client& c) {
            return c.Get("/v1/leaderboards/daily/" + day + "?around=me&limit=1", bearer);
        });
        bool found = false;
        for (const json& entry : around.body["entries"]) {
            if (entry["run"] != ids[i]) continue;
            found = true;
            EXPECT_EQ(entry["rank"], ranks[ids[i]]);
        }
        EXPECT_TRUE(found) << around.body.dump();
    }

    for (Process& process : processes) {
        EXPECT_EQ(testing::Stop(process.running), 0) << "a clean stop: see " << process.log;
    }
    // The kills did land while runs were leased: those runs were taken again after their lease
    // ran out.
    EXPECT_EQ(kills, kKills);
    EXPECT_GT(holderKills, 0);
    auto store = OpenStore(db);
    EXPECT_EQ(store->Pending(), 0);
    int retaken = 0;
    for (const std::string& id : ids) retaken += store->Attempts(id) > 1;
    EXPECT_GT(retaken, 0);
    store.reset();
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Layouts, KillServer,
                         ::testing::Values(Layout{"sqlite", false, 1, 2, 0},
                                           Layout{"postgres", true, 2, 0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dl::server
