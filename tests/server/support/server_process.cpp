/*
 * Starts dashline-server child processes and ends them by pid. Spawn sends a child's standard
 * error to a log file; StartServe polls that file until SaidPort finds the listening port, while
 * StartVerify returns at once. Both return a ServerProcess that the caller hands to Kill or Stop,
 * which reap the child and clear the struct.
 */
#include "server_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

extern char** environ;

namespace dl::server::testing {

namespace {

pid_t Spawn(const std::vector<std::string>& args, const std::filesystem::path& log) {
    // argv needs writable char pointers; they point into this copy, which must outlive the
    // posix_spawn call.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : 0;
}

// The port a serve's log says it listens on, or 0.
int SaidPort(const std::filesystem::path& log) {
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        // With exceptions off, a half-written or non-JSON line parses to a discarded value and is
        // skipped; the next poll reads the file afresh. A line {"msg":"listening","port":40123}
        // gives 40123.
        const auto said = nlohmann::json::parse(line, nullptr, false);
        if (said.is_object() && said.value("msg", "") == "listening") return said.value("port", 0);
    }
    return 0;
}

}  // namespace

ServerProcess StartServe(const std::string& binary, const std::string& db,
                         const std::vector<std::string>& args, const std::filesystem::path& log,
                         std::chrono::seconds wait) {
    std::vector<std::string> all{binary, "serve", "--db", db, "--listen", "127.0.0.1:0"};
    all.insert(all.end(), args.begin(), args.end());
    // A log left from an earlier run could otherwise supply that run's port.
    std::filesystem::remove(log);
    ServerProcess process{Spawn(all, log), 0};
    if (process.pid == 0) return process;
    // Another process is starting: look at its log every few milliseconds, up to `wait`.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (process.port == 0 && std::chrono::steady_clock::now() < deadline) {
        process.port = SaidPort(log);
        if (process.port != 0) break;
        // WNOHANG returns 0 while the child runs. Once reaped, its pid may be reused, so clearing
        // it keeps Kill and Stop from signalling another process. After a timeout the pid stays
        // set and the caller must still end the child.
        if (waitpid(process.pid, nullptr, WNOHANG) == process.pid) {
            process.pid = 0;  // it gave up (its log says why)
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return process;
}

ServerProcess StartVerify(const std::string& binary, const std::string& db,
                          const std::vector<std::string>& args, const std::filesystem::path& log) {
    std::vector<std::string> all{binary, "verify", "--db", db};
    all.insert(all.end(), args.begin(), args.end());
    return {Spawn(all, log), 0};
}

void Kill(ServerProcess& process) {
    if (process.pid <= 0) return;
    kill(process.pid, SIGKILL);
    while (waitpid(process.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    process = {};
}

int Stop(ServerProcess& process) {
    if (process.pid <= 0) return -1;
    kill(process.pid, SIGTERM);
    int status = 0;
    while (waitpid(process.pid, &status, 0) < 0 && errno == EINTR) {
    }
    process = {};
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Searches from the right, so colons in the host do no harm. In "host:4121:7" the colons are at 4
// and 9, so substr(5, 4) gives 4121. Fewer than two colons, or a middle part stol rejects, gives
// 0.
pid_t OwnerPid(const std::string& owner) {
    const auto last = owner.rfind(':');
    if (last == std::string::npos || last == 0) return 0;
    const auto first = owner.rfind(':', last - 1);
    if (first == std::string::npos) return 0;
    try {
        return static_cast<pid_t>(std::stol(owner.substr(first + 1, last - first - 1)));
    } catch (const std::exception&) {
        return 0;
    }
}

std::string TodayUtc() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

}  // namespace dl::server::testing
