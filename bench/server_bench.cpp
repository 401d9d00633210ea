// `make bench-server`: the leaderboard's read latency with a full day's board, on SQLite and on a
// PostgreSQL of its own, and the queue's throughput with N workers (verification scripted, so the
// figure is the service's own cost; the replay's cost is bench_verify's).
//   bench_server --entries 1000000 --queries 2000 --runs 2000
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <pqxx/pqxx>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "postgres_fixture.hpp"
#include "server/store.hpp"

namespace {

namespace fs = std::filesystem;
using namespace dl::server;
using Clock = std::chrono::steady_clock;

// FillSql writes this day into the board and Board queries it, so both have to use the same
// constant.
constexpr const char* kDay = "2027-01-03";

// One board of `entries` players, straight into the tables (the API would take hours); scores
// spread as a hash of the player's number, so both databases hold the same board.
std::vector<std::string> FillSql(std::int64_t entries) {
    // The recursive query counts i from 1 to n, and each INSERT that needs a row per player is
    // prefixed with it. Players are therefore p1 to pN, the names Board later picks from.
    const std::string n = std::to_string(entries);
    const std::string rows =
        "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < " + n + ") ";
    // The multiplier scatters neighbouring numbers over 0 to 59999: i = 1 gives 2654435761 % 60000
    // = 35761, and i = 2 gives 11522. With more than 60000 players scores must repeat, so the
    // board has ties.
    const std::string score = "((i * 2654435761) % 60000)";
    // The order matters: daily_counts and daily_bands are summed from daily_best, so that table
    // has to be filled first. ord is the score negated, so ascending ord runs from the best score
    // down.
    return {
        rows +
            "INSERT INTO players(id, token_hash, name, created_at) SELECT 'p' || i, 'h' || i, 'n' "
            "|| i, 0 FROM c",
        rows + "INSERT INTO daily_best(day, player_id, score, ord, achieved, run_id) SELECT '" +
            kDay + "', 'p' || i, " + score + ", -" + score + ", i, 'r' || i FROM c",
        std::string("INSERT INTO daily_counts(day, score, n) SELECT day, score, count(*) FROM "
                    "daily_best GROUP BY day, score"),
        "INSERT INTO daily_bands(day, band, n) SELECT day, score / " + std::to_string(kRankBand) +
            ", count(*) FROM daily_best GROUP BY day, score / " + std::to_string(kRankBand),
        "ANALYZE",
    };
}

// The tables must exist already, so Migrate runs before this. One transaction holds the whole
// fill, which spares SQLite a commit for each statement; a statement that fails ends the program.
void FillSqlite(const std::string& path, std::int64_t entries) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const auto& sql : FillSql(entries)) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::fprintf(stderr, "fill: %s\n", error);
            std::exit(1);
        }
        if (sql == "ANALYZE") continue;
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Runs the same statements as the SQLite fill, but keeps ANALYZE back until the rows are
// committed, then issues it outside the transaction. It gives the query planner statistics on the
// full tables instead of the empty ones.
void FillPostgres(const std::string& url, std::int64_t entries) {
    pqxx::connection connection(url);
    pqxx::work txn(connection);
    for (const auto& sql : FillSql(entries)) {
        if (sql != "ANALYZE") txn.exec(sql);
    }
    txn.commit();
    pqxx::nontransaction(connection).exec("ANALYZE");
}

struct Percentiles {
    double p50 = 0, p99 = 0;
};

// Calls the query count times, passing the call's number, and times each call by itself in
// milliseconds. Sorting then lets the percentiles be read by position: of 2000 samples, p50 is at
// index 1000 and p99 at index 1980, with 19 slower ones above it.
template <typename F>
Percentiles Time(int count, F&& query) {
    std::vector<double> ms;
    ms.reserve(count);
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        query(i);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)]};
}

// Each answer is checked, so that a missing or empty board ends the program instead of giving a
// fast figure. The first check needs a board of at least 10 entries.
void Board(const char* name, Store& store, std::int64_t entries, int queries) {
    // The fixed seed makes both databases look up the same players in the same order.
    std::mt19937_64 random(1);
    const auto top = Time(queries, [&](int) {
        if (store.Top(kDay, 10).size() != 10) std::exit(1);
    });
    const auto around = Time(queries, [&](int) {
        // The remainder is 0 to entries - 1, so adding 1 gives a number that FillSql has used.
        const std::string player = "p" + std::to_string(1 + random() % entries);
        if (store.Around(kDay, player, 5).empty()) std::exit(1);
    });
    std::printf("%-10s top 10 (%lld entries)          p50 %7.3f ms  p99 %7.3f ms\n", name,
                static_cast<long long>(entries), top.p50, top.p99);
    std::printf("%-10s around=me (%lld entries)       p50 %7.3f ms  p99 %7.3f ms\n", name,
                static_cast<long long>(entries), around.p50, around.p99);
}

// Submissions through the queue: queued, leased, finished and posted by `workers` threads, each
// with a connection of its own as a worker process would have.
void Queue(const char* name, const std::string& where, int runs, int workers) {
    // This connection only fills the queue. All the runs are in before the clock starts, so adding
    // them is not part of the figure.
    auto store = OpenStore(where);
    store->AddPlayer("q", "hq", 0);
    for (int i = 0; i < runs; ++i) {
        store->AddRun({"q" + std::to_string(i), "q", "2027-01-04", "qi" + std::to_string(i), i, i,
                       std::string(3000, 'x')},
                      runs);
    }
    std::atomic<int> done{0};
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        // The clock is already running here, so each worker's opening of its store is counted too.
        // w is captured by value because the loop changes it while the thread runs.
        threads.emplace_back([&, w] {
            auto own = OpenStore(where);
            const std::string me = "w" + std::to_string(w);
            // A worker stops at the first Lease that returns nothing. Only a Finish that reports
            // success adds to done, so the rate counts finished runs and not leases.
            while (const auto job = own->Lease(me, 10, 60, 3)) {
                if (own->Finish(job->runId, me, Verdict{true, "", 1, 0})) ++done;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%-10s queue, %d workers                %7.0f runs/s (verification not counted)\n",
                name, workers, done / seconds);
}

}  // namespace

int main(int argc, char** argv) {
    std::int64_t entries = 1000000;
    int queries = 2000;
    int runs = 2000;
    // Arguments are read in pairs, so an unknown key is passed over together with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--entries") entries = std::stoll(argv[i + 1]);
        if (key == "--queries") queries = std::stoi(argv[i + 1]);
        if (key == "--runs") runs = std::stoi(argv[i + 1]);
    }
    const fs::path dir =
        fs::temp_directory_path() / ("dlbench-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    {
        const std::string path = (dir / "board.sqlite").string();
        OpenStore(path)->Migrate();
        FillSqlite(path, entries);
        auto store = OpenStore(path);
        Board("sqlite", *store, entries, queries);
        // Each worker count gets a new database, so no run left by the previous round is in the
        // queue.
        for (int workers : {1, 4}) {
            const std::string queue =
                (dir / ("queue" + std::to_string(workers) + ".sqlite")).string();
            OpenStore(queue)->Migrate();
            Queue("sqlite", queue, runs, workers);
        }
    }
    std::string why;
    // Without a PostgreSQL server the SQLite figures still stand: the reason is printed and the
    // program ends normally.
    if (auto* server = dl::server::testing::LocalPostgres::Get(&why)) {
        const std::string url = server->NewDatabase();
        OpenStore(url)->Migrate();
        FillPostgres(url, entries);
        auto store = OpenStore(url);
        Board("postgres", *store, entries, queries);
        for (int workers : {1, 4, 8}) {
            const std::string queue = server->NewDatabase();
            OpenStore(queue)->Migrate();
            Queue("postgres", queue, runs, workers);
        }
    } else {
        std::printf("postgres   skipped: %s\n", why.c_str());
    }
    fs::remove_all(dir);
}
