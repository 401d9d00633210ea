// dashline-server: the daily leaderboard whose every score is proven by replaying its run.
//   dashline-server serve   --db PATH|postgresql://… --listen 127.0.0.1:8787
//   dashline-server verify  --db postgresql://…      (workers on other machines)
//   dashline-server migrate --db PATH|postgresql://…
// Exit status: 0 after a clean stop, 1 when the database or the socket fails, 2 for bad options.
#include <sys/resource.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <csignal>
#include <iostream>
#include <thread>
#include <vector>

#include "server/game_verifier.hpp"
#include "server/http_server.hpp"
#include "server/log.hpp"
#include "server/service.hpp"
#include "server/shared_clock.hpp"
#include "server/store.hpp"

namespace {

// Shared by the signal handler, the verify threads, the HTTP server and main; once true it is
// never reset, so a stop cannot be taken back.
std::atomic<bool> stopRequested{false};

// Does no more than store to the atomic, because logging, locking or allocating is not allowed
// inside a signal handler.
extern "C" void OnSignal(int) { stopRequested = true; }

// Unix time with its fraction, from the system clock and not a steady one, since lease times are
// compared between processes.
double Now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Binds the options straight to the fields of `limits`, so an option left out keeps the default
// set in Limits. Each range is checked on its own while parsing; how the lease relates to the
// replay time is looked at later, in main.
void AddLimitOptions(CLI::App& command, dl::server::Limits& limits) {
    command.add_option("--max-body", limits.maxBodyBytes, "Largest run file accepted, in bytes")
        ->check(CLI::Range(std::size_t{256}, std::size_t{64} << 20));
    command
        .add_option("--runs-per-day", limits.runsPerPlayerPerDay,
                    "Runs one player may submit a day")
        ->check(CLI::Range(1, 100000));
    command
        .add_option("--token-rate", limits.requestsPerMinutePerToken, "Requests a minute per token")
        ->check(CLI::Range(1, 1000000));
    command
        .add_option("--address-rate", limits.requestsPerMinutePerAddress,
                    "Requests a minute per address")
        ->check(CLI::Range(1, 1000000));
    command
        .add_option("--players-rate", limits.playersPerMinutePerAddress,
                    "New players a minute per address")
        ->check(CLI::Range(1, 1000000));
    command
        .add_option("--verify-game-seconds", limits.verifyGameSeconds,
                    "Longest run replayed, in game seconds")
        ->check(CLI::Range(1.0, 86400.0));
    command
        .add_option("--verify-wall-seconds", limits.verifyWallSeconds,
                    "Longest replay, in wall seconds")
        ->check(CLI::Range(0.01, 3600.0));
    command
        .add_option("--grace", limits.graceSeconds,
                    "Seconds after midnight UTC yesterday's track counts")
        ->check(CLI::Range(0, 86400));
    command
        .add_option("--lease", limits.leaseSeconds,
                    "Seconds a worker holds a job before it is re-queued")
        ->check(CLI::Range(1, 3600));
    command
        .add_option("--attempts", limits.maxAttempts,
                    "Times a job is leased before it is refused as never finished")
        ->check(CLI::Range(1, 1000));
}

// The body of one verify thread: it takes jobs back to back while there are any and pauses when a
// look finds none. The stop flag is read between jobs, so a job already begun is not cut short
// here.
void VerifyLoop(dl::server::Service& service, const std::string& worker) {
    while (!stopRequested) {
        // Read before looking for work: a run queued after an empty look but before the wait then
        // makes the count differ from `seen`, and is not slept through.
        const auto seen = service.Queued();
        // Stays false when VerifyOne throws, so a lasting failure such as a lost database leads to
        // the wait below instead of a tight loop filling the log.
        bool worked = false;
        try {
            worked = service.VerifyOne(worker);
        } catch (const std::exception& failure) {
            dl::server::LogLine("error", "verification failed",
                                {{"worker", worker}, {"why", failure.what()}});
        }
        // Runs queued by this process wake it at once; others' (serve processes elsewhere) are
        // found at the next look.
        if (!worked) service.WaitForWork(seen, 0.2);
    }
}

// This program, for the verifier to start its `replay` command.
std::string SelfPath() {
    char path[4096] = {};
    // readlink adds no terminator and returns the length, which is why the string is built from
    // `n`. When the link cannot be read, `n` is -1 and the bare program name is used.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string("dashline-server");
}

// The lease owner's name, for example "host:4120:0". Host, process id and index together keep
// workers apart; if two shared a name, Finish could not tell which of them holds the lease.
std::string WorkerName(int index) {
    char host[256] = {};
    // The last byte is left out of the size and stays zero, so a host name cut short still ends in
    // a NUL.
    gethostname(host, sizeof host - 1);
    return std::string(host) + ":" + std::to_string(getpid()) + ":" + std::to_string(index);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "dashline-server: a daily leaderboard whose every score is proven by replaying its run"};
    app.require_subcommand(1);
    // The subcommands share these variables. Exactly one subcommand is required, so the values
    // come from that one's options or from the defaults here.
    std::string db;
    std::string listen = "127.0.0.1:8787";
    std::string dataDir = DASHLINE_SERVER_DATA_DIR;
    int workers = 2;
    int threads = 8;
    dl::server::Limits limits;

    auto* serve =
        app.add_subcommand("serve", "Serve the API (and, on SQLite, verify in its own threads)");
    serve->add_option("--db", db, "SQLite file or postgresql:// address")->required();
    serve->add_option("--listen", listen,
                      "HOST:PORT to listen on (port 0: any free port, said in the log)");
    serve->add_option("--threads", threads, "HTTP threads")->check(CLI::Range(1, 256));
    // Zero is allowed here but not for `verify`: a server without workers still queues runs for
    // other processes, while a `verify` without workers would have nothing to do.
    serve
        ->add_option("--workers", workers,
                     "Verify threads in this process (0: leave it to verify workers)")
        ->check(CLI::Range(0, 256));
    serve->add_option("--data", dataDir, "The game's scene data to replay with")
        ->check(CLI::ExistingDirectory);
    AddLimitOptions(*serve, limits);

    auto* verify =
        app.add_subcommand("verify", "Replay queued runs (any number of these, on any machines)");
    verify->add_option("--db", db, "SQLite file or postgresql:// address")->required();
    verify->add_option("--workers", workers, "Verify threads")->check(CLI::Range(1, 256));
    verify->add_option("--data", dataDir, "The game's scene data to replay with")
        ->check(CLI::ExistingDirectory);
    AddLimitOptions(*verify, limits);

    auto* migrate = app.add_subcommand("migrate", "Bring the database's schema up to date");
    migrate->add_option("--db", db, "SQLite file or postgresql:// address")->required();

    int cpuSeconds = 10;
    // Takes no --db: the replay gets its run from standard input and returns before the store is
    // opened.
    auto* replay = app.add_subcommand(
        "replay",
        "Replay one .dlrun from standard input and print its result (the verifier runs this)");
    replay->add_option("--data", dataDir, "The game's scene data to replay with")
        ->check(CLI::ExistingDirectory);
    replay->add_option("--cpu-seconds", cpuSeconds, "CPU seconds the replay may take")
        ->check(CLI::Range(1, 3600));

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 also reports --help as a ParseError, with exit code 0; app.exit prints the help
        // text and returns 0. Real mistakes go on to status 2.
        if (error.get_exit_code() == 0) return app.exit(error);
        std::cerr << "dashline-server: " << error.what() << "\n";
        return 2;
    }
    // Handled before the signal handlers, the database and the threads are set up. The limits
    // below bind the whole process and cannot be raised again without privileges, so replaying
    // needs a process of its own.
    if (replay->parsed()) {
        // A run from a stranger: bounded in CPU time and memory, and no core file.
        const rlim_t cpu = static_cast<rlim_t>(cpuSeconds);
        // With the default of 10, SIGXCPU arrives after 10 CPU seconds and SIGKILL after 11,
        // should the first not end the process. Time spent waiting for input does not count.
        const rlimit cpuLimit{cpu, cpu + 1};
        setrlimit(RLIMIT_CPU, &cpuLimit);
#ifndef __SANITIZE_ADDRESS__
        // (AddressSanitizer maps terabytes of shadow memory up front: its builds go without.)
        const rlimit memory{rlim_t{2} << 30, rlim_t{2} << 30};
        setrlimit(RLIMIT_AS, &memory);
#endif
        const rlimit core{0, 0};
        setrlimit(RLIMIT_CORE, &core);
        return dl::server::ReplayFromStdin(dataDir);
    }
    std::string host;
    int port = 0;
    if (serve->parsed()) {
        // Splits at the last colon, so a bracketed IPv6 host keeps the colons inside it.
        const auto colon = listen.rfind(':');
        try {
            if (colon == std::string::npos) throw std::invalid_argument("no port");
            host = listen.substr(0, colon);
            std::size_t used = 0;
            port = std::stoi(listen.substr(colon + 1), &used);
            // stoi stops at the first character that is no digit: "87x" gives 87 with `used` 2
            // against a length of 3, and is refused. An empty or overflowing number makes stoi
            // itself throw, into the same catch. Port 0 passes.
            if (used != listen.size() - colon - 1 || port < 0 || port > 65535 || host.empty()) {
                throw std::invalid_argument("bad port");
            }
        } catch (const std::exception&) {
            std::cerr << "dashline-server: --listen: expected HOST:PORT, got " << listen << "\n";
            return 2;
        }
    }

    // Set before the store is opened and the threads start, so an early signal is remembered and
    // the loops end at their first check.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Writing to a connection or pipe whose other end has closed then fails with an error instead
    // of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        auto store = dl::server::OpenStore(db);
        // `serve` and `verify` migrate too, so whichever process starts first brings the schema up
        // to date before using it.
        const auto applied = store->Migrate();
        if (migrate->parsed()) {
            dl::server::LogLine("info", "migrated", {{"applied", applied}});
            return 0;
        }
        // Equal values warn as well: a replay that uses its full time ends no sooner than its
        // lease may. With no workers here, nothing is replayed and the check is skipped.
        if (workers > 0 && limits.leaseSeconds <= limits.verifyWallSeconds) {
            // Still correct (a verdict counts only from the lease's holder), but a slow replay's
            // job is taken by another worker and replayed twice.
            dl::server::LogLine(
                "warning", "--lease is not longer than --verify-wall-seconds",
                {{"lease", limits.leaseSeconds}, {"verifyWallSeconds", limits.verifyWallSeconds}});
        }
        auto verifier = dl::server::MakeGameVerifier(dataDir, SelfPath());
        dl::server::SharedClock clock(*store, Now);
        // Service works through references to the store, verifier and clock, so they are declared
        // before it and destroyed after it.
        dl::server::Service service(*store, *verifier, limits, [&clock] { return clock.Now(); });
        std::vector<std::thread> pool;
        for (int i = 0; i < workers; ++i) {
            // std::thread copies its arguments, hence std::ref: all workers must share the one
            // Service for a newly queued run to wake them.
            pool.emplace_back(VerifyLoop, std::ref(service), WorkerName(i));
        }
        int status = 0;
        // `verify` skips this block and goes straight to the joins, where it stays until a signal
        // sets the stop flag.
        if (serve->parsed()) {
            dl::server::LogLine("info", "serving", {{"listen", listen}, {"workers", workers}});
            std::string error;
            if (!dl::server::Serve(service, host, port, stopRequested, threads, error)) {
                dl::server::LogLine("error", error);
                status = 1;
                // Without this the workers would keep looping and the joins below would never
                // return, leaving a process that serves nothing.
                stopRequested = true;
            }
        }
        // The threads use `service` and what it refers to, so they must end before those locals
        // are destroyed.
        for (auto& thread : pool) thread.join();
        dl::server::LogLine("info", "stopped");
        return status;
    } catch (const std::exception& failure) {
        dl::server::LogLine("error", "cannot start", {{"why", failure.what()}});
        return 1;
    }
}
