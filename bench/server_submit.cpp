// Part of `make bench-server`: submissions accepted a second with N real replay workers, end to
// end: real bot runs of about five minutes (the bodies the game posts) go through the API and are
// replayed by the service's own workers, on SQLite (one serve process and its worker threads) and
// on PostgreSQL (one serve process and N verify processes). The time runs from the first POST to
// the last run accepted.
//   bench_server_submit --runs 48
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "postgres_fixture.hpp"
#include "server/store.hpp"
#include "server_process.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;
using dl::server::testing::ServerProcess;

using dl::server::testing::TodayUtc;

// Takes the first two fields of Linux's /proc/loadavg. If the file cannot be read, both strings
// stay empty and the text shows no figures.
std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five;
    in >> one >> five;
    return one + " (1 min), " + five + " (5 min)";
}

// `count` bot runs of today's track, each of another launch seed (so another recording, replayed
// in full; at full skill the bot plays the track alike from any seed), played by the game binary
// eight at a time.
std::vector<std::string> PlayRuns(const fs::path& dir, int count, const std::string& day) {
    // The eight threads share this counter. Each next++ hands out a number once, so no run is
    // played twice, and a thread that finishes early takes the next one. With 48 runs, numbers 0
    // to 47 are played and each thread stops on its first number from 48 up.
    std::atomic<int> next{0};
    std::vector<std::thread> players;
    for (int p = 0; p < 8; ++p) {
        players.emplace_back([&] {
            for (int i = next++; i < count; i = next++) {
                const std::string n = std::to_string(i);
                // The run's number goes into the seed (run 0 has 1000, run 47 has 1047) and into
                // both file names, so games running side by side do not share a save. std::system
                // waits for the game to end, which keeps it to one game per thread.
                const std::string command = std::string(DASHLINE_BINARY) + " --headless --daily " +
                                            day + " --seed " + std::to_string(1000 + i) +
                                            " --autoplay --autoplay-runs 1 --seconds 312 --save " +
                                            (dir / ("p" + n + ".db")).string() + " --save-run " +
                                            (dir / ("r" + n + ".dlrun")).string() +
                                            " >/dev/null 2>&1";
                // A failed game is only reported here; the reading below decides whether its
                // recording is there.
                if (std::system(command.c_str()) != 0) {
                    std::fprintf(stderr, "the game did not play run %d\n", i);
                }
            }
        });
    }
    for (auto& thread : players) thread.join();
    std::vector<std::string> runs;
    for (int i = 0; i < count; ++i) {
        // Read by number once all the threads have joined, so the order is the same whichever game
        // ended first. A file that is missing reads as empty and is caught by the same check.
        std::ifstream in(dir / ("r" + std::to_string(i) + ".dlrun"), std::ios::binary);
        runs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (runs.back().empty()) {
            std::fprintf(stderr, "run %d was not saved\n", i);
            std::exit(1);
        }
    }
    return runs;
}

// rejected holds every run that did not end as accepted, including one the store cannot find.
struct Result {
    double seconds = 0;
    int accepted = 0;
    int rejected = 0;
};

// Starts the service on an empty database, posts every run, waits for the queue to drain and reads
// the verdicts. Starting the processes and registering the players happen before the clock starts,
// so neither is in the time.
Result Submit(const std::string& db, bool postgres, int workers, const fs::path& dir,
              const std::vector<std::string>& runs) {
    // All the requests come from one address in a burst, so the rates are set far above what is
    // sent here.
    const std::vector<std::string> common{"--data",         DASHLINE_SOURCE_DIR "/data",
                                          "--address-rate", "1000000",
                                          "--token-rate",   "1000000",
                                          "--players-rate", "1000000"};
    std::vector<std::string> serveArgs = common;
    // The replay workers live in one place only. With workers = 4, SQLite has one serve process
    // with --workers 4, while PostgreSQL has serve with --workers 0 and four verify processes with
    // --workers 1.
    serveArgs.insert(serveArgs.end(), {"--workers", std::to_string(postgres ? 0 : workers)});
    std::vector<std::string> verifyArgs = common;
    verifyArgs.insert(verifyArgs.end(), {"--workers", "1"});
    ServerProcess serve =
        dl::server::testing::StartServe(DASHLINE_SERVER_BINARY, db, serveArgs, dir / "serve.log");
    if (serve.port == 0) {
        std::fprintf(stderr, "the server did not start: see %s\n", (dir / "serve.log").c_str());
        std::exit(1);
    }
    std::vector<ServerProcess> verifiers;
    // With SQLite the condition is false from the start, so verifiers stays empty and the loop
    // that stops them does nothing.
    for (int i = 0; postgres && i < workers; ++i) {
        verifiers.push_back(dl::server::testing::StartVerify(
            DASHLINE_SERVER_BINARY, db, verifyArgs, dir / ("verify" + std::to_string(i) + ".log")));
        if (verifiers.back().pid == 0) {
            std::fprintf(stderr, "a verify worker did not start\n");
            std::exit(1);
        }
    }
    httplib::Client client("127.0.0.1", serve.port);
    std::vector<httplib::Headers> players;
    // Each run gets a player of its own, and players[i] later posts runs[i], so the two lists must
    // keep the same order.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const auto joined = client.Post("/v1/players");
        if (!joined || joined->status != 201) std::exit(1);
        players.push_back(
            {{"Authorization", "Bearer " + json::parse(joined->body)["token"].get<std::string>()}});
    }
    auto store = dl::server::OpenStore(db);  // only read: how many are still pending
    std::vector<std::string> ids;
    const auto start = Clock::now();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // Posts go one after another on one client, and workers may start replaying before the
        // last is sent. Status 202 means only that the run was taken in; its verdict is read from
        // the store later.
        const auto sent = client.Post("/v1/runs", players[i], runs[i], "application/octet-stream");
        if (!sent || sent->status != 202) {
            std::fprintf(stderr, "run %zu refused: %s\n", i, sent ? sent->body.c_str() : "");
            std::exit(1);
        }
        ids.push_back(json::parse(sent->body)["id"]);
    }
    // Other processes do the work: look every few milliseconds.
    while (store->Pending() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Result result;
    // The clock stops before the verdicts are looked up, so that reading is not counted. The wait
    // above sleeps 2 ms between looks, so the end may be noticed about that much late.
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (const std::string& id : ids) {
        const auto run = store->Run(id);
        // The conditional picks one of the two counters, and ++ then raises the one picked.
        ++(run && run->status == "accepted" ? result.accepted : result.rejected);
    }
    for (auto& verifier : verifiers) dl::server::testing::Stop(verifier);
    dl::server::testing::Stop(serve);
    return result;
}

// The rate divides the accepted runs alone by the whole time: 48 accepted in 24 s print as 2.0,
// and rejected runs cost time without adding to it. The widths match the heading printed in main,
// so change both together.
void Row(const char* name, int workers, const Result& result) {
    std::printf("%-10s %2d workers %10.2f s %8d %8d %12.1f\n", name, workers, result.seconds,
                result.accepted, result.rejected, result.accepted / result.seconds);
}

}  // namespace

int main(int argc, char** argv) {
    int count = 48;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--runs") count = std::stoi(argv[i + 1]);
    }
    const fs::path dir =
        fs::temp_directory_path() / ("dlsubmit-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    // Taken once, so every game is told to play the same day's track.
    const std::string day = TodayUtc();
    // The runs are played once and posted again for each row of the table, so the rows differ in
    // store and worker count but not in the work.
    const auto runs = PlayRuns(dir, count, day);
    std::size_t bytes = 0;
    for (const auto& run : runs) bytes += run.size();
    // The load is read after the games have been played, so the 1 min figure still carries some of
    // theirs.
    std::printf(
        "submissions accepted a second: %d bot runs of about 5 min (%zu B each on "
        "average), the machine's load average %s\n",
        count, bytes / runs.size(), LoadAverage().c_str());
    std::printf("%-10s %10s %12s %8s %8s %12s\n", "store", "workers", "all in", "accepted",
                "rejected", "accepted/s");
    // Each row has its own directory, which keeps its database and logs apart from the other
    // rows'.
    for (int workers : {1, 2, 4}) {
        const fs::path here = dir / ("sqlite" + std::to_string(workers));
        fs::create_directories(here);
        Row("sqlite", workers,
            Submit((here / "board.sqlite").string(), false, workers, here, runs));
    }
    std::string why;
    if (auto* server = dl::server::testing::LocalPostgres::Get(&why)) {
        for (int workers : {1, 2, 4}) {
            const fs::path here = dir / ("postgres" + std::to_string(workers));
            fs::create_directories(here);
            // A new database for each row means that runs posted for an earlier row are not
            // already there.
            Row("postgres", workers, Submit(server->NewDatabase(), true, workers, here, runs));
        }
    } else {
        std::printf("postgres   skipped: %s\n", why.c_str());
    }
    std::printf("load average after: %s\n", LoadAverage().c_str());
    // The logs go with the directory. An early exit does not reach this line, so serve.log can
    // still be read after a failed start.
    fs::remove_all(dir);
}
