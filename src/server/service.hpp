#pragma once
// The service's HTTP API as plain requests and responses, so that its rules are tested without a
// socket (http_server.cpp puts it on one). Every route, limit and refusal is here; see
// docs/SERVER.md.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "server/limits.hpp"
#include "server/rate_limiter.hpp"
#include "server/store.hpp"
#include "server/verifier.hpp"

namespace dl::server {

struct Request {
    std::string method;
    std::string path;  // without the query
    std::map<std::string, std::string> query;
    std::string authorization;  // the Authorization header, as sent
    std::string body;
    std::string remote;  // the client's address
};

struct Response {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
};

class Service {
  public:
    // `now` gives unix seconds (tests drive it).
    Service(Store& store, Verifier& verifier, Limits limits, std::function<double()> now);

    [[nodiscard]] Response Handle(const Request& request);
    // Verifies the oldest pending run, if there is one. False when the queue was empty or the
    // replay could not be run (stopped from outside): either way the caller waits a little before
    // it asks again, rather than lease one job after another that it cannot replay.
    bool VerifyOne(const std::string& worker);
    // How many runs this process has queued so far; and a wait of up to `seconds` until that
    // count differs from `seen` (true) or the time is up (false). A worker in the same process as
    // the API (SQLite) starts on a run as soon as it is queued instead of at its next look.
    [[nodiscard]] std::uint64_t Queued();
    bool WaitForWork(std::uint64_t seen, double seconds);
    // The counters in Prometheus' text format.
    [[nodiscard]] std::string Metrics();

    [[nodiscard]] const Limits& limits() const noexcept { return limits_; }

  private:
    Response Route(const Request& request);
    Response NewPlayer(const Request& request);
    Response Rename(const Request& request);
    Response Daily();
    Response Submit(const Request& request);
    Response RunInfo(const std::string& id);
    Response RunFile(const std::string& id);
    Response Leaderboard(const Request& request, const std::string& day);
    // The player a bearer token names; empty when it names none.
    std::optional<Player> Authorize(const Request& request);
    [[nodiscard]] std::string Today() const;

    Store& store_;
    Verifier& verifier_;
    Limits limits_;
    std::function<double()> now_;
    RateLimiter perToken_;
    RateLimiter perAddress_;
    RateLimiter newPlayers_;

    std::atomic<std::int64_t> requests_{0};
    std::atomic<std::int64_t> limited_{0};
    std::atomic<std::int64_t> submitted_{0};
    std::atomic<std::int64_t> accepted_{0};
    std::atomic<std::int64_t> rejected_{0};
    std::atomic<std::int64_t> interrupted_{0};
    std::atomic<std::int64_t> verifyMicros_{0};

    std::mutex queuedMutex_;
    std::condition_variable runQueued_;
    std::uint64_t queued_ = 0;
};

// "YYYY-MM-DD" of the UTC day holding unix second `at`.
[[nodiscard]] std::string UtcDay(std::int64_t at);

}  // namespace dl::server
