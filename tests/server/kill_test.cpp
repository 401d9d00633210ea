// dashline-server killed with SIGKILL at random moments while it verifies real runs: once it is
// started again, every run ends accepted exactly once, the board holds each player's best once,
// and no job is left behind (a dead worker's lease runs out and the job is taken again).
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "played_run.hpp"
#include "server/store.hpp"

extern char** environ;

namespace dl::server {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string TodayUtc() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

// Starts the service on a port of its own choosing (port 0) and returns it once it says where it
// listens; its log goes to `log`.
pid_t StartServer(const std::string& db, const fs::path& log, int* port) {
    std::vector<std::string> args{
        DASHLINE_SERVER_BINARY, "serve", "--db", db, "--listen", "127.0.0.1:0", "--workers", "2",
        "--lease", "1", "--data", DASHLINE_SOURCE_DIR "/data",
        // The test polls as fast as it can: no rate limit in its way.
        "--address-rate", "1000000", "--token-rate", "1000000", "--players-rate", "1000000"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    fs::remove(log);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    *port = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (*port == 0 && std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) {
            const json said = json::parse(line, nullptr, false);
            if (said.is_object() && said.value("msg", "") == "listening")
                *port = said.value("port", 0);
        }
        if (*port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_NE(*port, 0) << "the server did not say where it listens";
    return pid;
}

TEST(KillServer, RunsSubmittedWhileItIsKilledAreEachAcceptedOnce) {
    const fs::path dir =
        fs::temp_directory_path() / ("dlkill-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    const std::string day = TodayUtc();
    const std::string db = (dir / "board.sqlite").string();
    const fs::path log = dir / "server.log";
    int port = 0;
    std::mt19937 random(11);
    constexpr int kRuns = 8;
    std::vector<std::string> runs;
    for (int i = 0; i < kRuns; ++i) runs.push_back(testing::PlayedRun(dir, 100 + i, 0.5f, day));

    pid_t server = StartServer(db, log, &port);
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_connection_timeout(2, 0);
    const auto until = [](auto&& ready) {
        // Generous: a sanitized build on a loaded machine replays slowly.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        // Another process does the work: look again every few milliseconds.
        while (!ready() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return ready();
    };
    ASSERT_TRUE(until([&] { return static_cast<bool>(client->Get("/healthz")); }))
        << "the server did not start";
    std::vector<std::string> ids;
    std::vector<std::string> tokens;
    for (int i = 0; i < kRuns; ++i) {
        auto joined = client->Post("/v1/players");
        ASSERT_TRUE(joined && joined->status == 201);
        tokens.push_back(json::parse(joined->body)["token"]);
        const httplib::Headers bearer{{"Authorization", "Bearer " + tokens.back()}};
        auto sent = client->Post("/v1/runs", bearer, runs[i], "application/octet-stream");
        ASSERT_TRUE(sent && sent->status == 202) << (sent ? sent->body : "no answer");
        ids.push_back(json::parse(sent->body)["id"]);
        // Now and then the whole process dies mid-verification and comes back.
        if (random() % 2 == 0) {
            // Mostly while the run is being replayed (a replay takes a few tens of ms).
            std::this_thread::sleep_for(std::chrono::milliseconds(2 + random() % 15));
            kill(server, SIGKILL);
            waitpid(server, nullptr, 0);
            server = StartServer(db, log, &port);
            client = std::make_unique<httplib::Client>("127.0.0.1", port);
            client->set_connection_timeout(2, 0);
            ASSERT_TRUE(until([&] { return static_cast<bool>(client->Get("/healthz")); }));
        }
    }
    const auto settled = [&] {
        for (const std::string& id : ids) {
            auto got = client->Get("/v1/runs/" + id);
            if (!got || got->status != 200 || json::parse(got->body)["status"] == "pending")
                return false;
        }
        return true;
    };
    EXPECT_TRUE(until(settled)) << "a job was left behind";
    for (const std::string& id : ids) {
        auto got = client->Get("/v1/runs/" + id);
        ASSERT_TRUE(got);
        EXPECT_EQ(json::parse(got->body)["status"], "accepted") << got->body;
    }
    auto board = client->Get("/v1/leaderboards/daily/" + day + "?limit=100");
    ASSERT_TRUE(board);
    EXPECT_EQ(json::parse(board->body)["entries"].size(), static_cast<std::size_t>(kRuns))
        << board->body;
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    // The kills did land while runs were leased: some were taken again after their lease ran out.
    auto store = OpenStore(db);
    std::int64_t retaken = 0;
    for (const std::string& id : ids) retaken += store->Attempts(id) > 1;
    EXPECT_GT(retaken, 0);
    store.reset();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace dl::server
