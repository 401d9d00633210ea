#pragma once
// dashline-server processes of a test's (or a benchmark's) own: each started with its log in a
// file, and killed or stopped by its own id.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace dl::server::testing {

struct ServerProcess {
    pid_t pid = 0;
    int port = 0;  // where a `serve` listens; 0 for a `verify`, or a serve that never said
};

// `dashline-server serve --db DB --listen 127.0.0.1:0 ARGS…`, once it has said where it listens
// (port 0 if it has not within `wait`; pid 0 too if it could not be started or gave up).
ServerProcess StartServe(const std::string& binary, const std::string& db,
                         const std::vector<std::string>& args, const std::filesystem::path& log,
                         std::chrono::seconds wait = std::chrono::seconds(60));
// `dashline-server verify --db DB ARGS…`, at once (pid 0 if it could not be started).
ServerProcess StartVerify(const std::string& binary, const std::string& db,
                          const std::vector<std::string>& args, const std::filesystem::path& log);

// SIGKILL, and the process reaped.
void Kill(ServerProcess& process);
// SIGTERM (a clean stop), and the process reaped; its exit status, or -1 when it was killed.
int Stop(ServerProcess& process);

// The pid in a worker's lease owner ("host:pid:thread"), or 0.
pid_t OwnerPid(const std::string& owner);

// Today's date in UTC, YYYY-MM-DD: the day whose runs the service takes.
std::string TodayUtc();

}  // namespace dl::server::testing
