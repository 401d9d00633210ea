/*
 * Answers the API's requests and works off the queue of submitted runs. Handle charges the
 * client's address and passes the request to Route, which picks one handler; the handlers apply
 * the limits and checks, while the store keeps the data and the verifier reads and replays runs.
 * Submit only queues a run and answers 202. A later VerifyOne leases it, replays it and records
 * the verdict, so a client learns the outcome by asking for the run again. The counters are
 * atomics shared by all threads, and `queued_` has a mutex of its own because workers sleep on it.
 */
#include "server/service.hpp"

#include <chrono>
#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>

#include "server/log.hpp"
#include "server/names.hpp"
#include "server/tokens.hpp"

namespace dl::server {

namespace {

using nlohmann::json;

Response Json(int status, const json& body) {
    // Replacing bad UTF-8 keeps a hostile byte from breaking the response (names are checked on
    // the way in, but a reason may quote a file).
    return Response{
        status, body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json", {}};
}

Response Error(int status, const std::string& why) { return Json(status, json{{"error", why}}); }

Response TooMany(int retryAfter, const std::string& why) {
    Response response = Error(429, why);
    response.headers.emplace_back("Retry-After", std::to_string(retryAfter));
    return response;
}

// True only for a day that exists. The size test comes first so that the fixed positions can be
// read, and the digit test keeps stoi from throwing. "2023-02-29" passes both, but timegm turns it
// into 1 March, the month no longer matches and the answer is false.
bool IsDay(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    std::tm tm{};
    tm.tm_year = std::stoi(text.substr(0, 4)) - 1900;
    tm.tm_mon = std::stoi(text.substr(5, 2)) - 1;
    tm.tm_mday = std::stoi(text.substr(8, 2));
    // Copied before the call because timegm rewrites `tm` in place.
    const int year = tm.tm_year, month = tm.tm_mon, day = tm.tm_mday;
    timegm(&tm);  // normalises: a day that does not exist moves
    return tm.tm_year == year && tm.tm_mon == month && tm.tm_mday == day;
}

json EntriesJson(const std::vector<Entry>& entries) {
    // Starts as an array, since a default json value is null: an empty board must still answer
    // {"entries": []}.
    json list = json::array();
    for (const Entry& entry : entries) {
        list.push_back({{"rank", entry.rank},
                        {"name", entry.name},
                        {"score", entry.score},
                        {"run", entry.runId}});
    }
    return json{{"entries", list}};
}

// A small positive count from the query, or `fallback` when absent; -1 when it is not one.
int QueryCount(const Request& request, const std::string& key, int fallback, int most) {
    const auto it = request.query.find(key);
    if (it == request.query.end()) return fallback;
    const std::string& text = it->second;
    // Four digits at most keep stoi far from overflow; it also means a `most` above 9999 could not
    // be reached.
    if (text.empty() || text.size() > 4) return -1;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
    }
    const int value = std::stoi(text);
    // "0" gets this far, since it is all digits, and is refused here.
    return value >= 1 && value <= most ? value : -1;
}

}  // namespace

std::string UtcDay(std::int64_t at) {
    const std::time_t time = static_cast<std::time_t>(at);
    std::tm tm{};
    // Fills this call's own `tm`; plain gmtime would share one buffer between the threads.
    gmtime_r(&time, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

// The store and the verifier are held by reference and must outlive the service; the limits are
// copied, so later changes to the caller's copy have no effect here.
Service::Service(Store& store, Verifier& verifier, Limits limits, std::function<double()> now)
    : store_(store),
      verifier_(verifier),
      limits_(limits),
      now_(std::move(now)),
      perToken_(limits.requestsPerMinutePerToken),
      perAddress_(limits.requestsPerMinutePerAddress),
      newPlayers_(limits.playersPerMinutePerAddress) {}

std::string Service::Today() const { return UtcDay(static_cast<std::int64_t>(std::floor(now_()))); }

Response Service::Handle(const Request& request) {
    ++requests_;
    // Health checks and scrapes are counted as requests but spend nothing from the address's
    // bucket, so they are answered even when that address has used up its share.
    if (request.path != "/healthz" && request.path != "/metrics") {
        if (const auto wait = perAddress_.Take(request.remote, now_())) {
            ++limited_;
            return TooMany(*wait, "too many requests from this address");
        }
    }
    // The handlers let exceptions from the store and the verifier pass, and they become a 503
    // here. Bad input must therefore be refused with a returned Error, never by throwing.
    try {
        return Route(request);
    } catch (const std::exception& failure) {
        // The database or the replay failed: the client learns nothing of its insides.
        return Error(503, "the service cannot answer now");
    }
}

// Matches method and path together, so a known path with the wrong method also falls through to
// the 404 at the end.
Response Service::Route(const Request& request) {
    const std::string& path = request.path;
    const std::string& method = request.method;
    if (path == "/healthz" && method == "GET") return Response{200, "ok\n", "text/plain", {}};
    if (path == "/metrics" && method == "GET") {
        return Response{200, Metrics(), "text/plain; version=0.0.4", {}};
    }
    if (path == "/v1/players" && method == "POST") return NewPlayer(request);
    if (path == "/v1/players/me" && method == "PATCH") return Rename(request);
    if (path == "/v1/daily" && method == "GET") return Daily();
    if (path == "/v1/runs" && method == "POST") return Submit(request);
    constexpr std::string_view runs = "/v1/runs/";
    if (path.starts_with(runs) && method == "GET") {
        std::string id = path.substr(runs.size());
        // "/dlrun" is six characters: "/v1/runs/abc/dlrun" leaves "abc/dlrun" after the prefix,
        // and cutting six gives "abc".
        if (id.ends_with("/dlrun")) return RunFile(id.substr(0, id.size() - 6));
        return RunInfo(id);
    }
    constexpr std::string_view boards = "/v1/leaderboards/daily/";
    if (path.starts_with(boards) && method == "GET") {
        return Leaderboard(request, path.substr(boards.size()));
    }
    return Error(404, "no such route");
}

// Looks the player up by the token's hash, so the token itself never goes to the store. A missing
// header, another scheme, an odd length and an unknown token all give the same empty result, and
// callers cannot tell them apart.
std::optional<Player> Service::Authorize(const Request& request) {
    constexpr std::string_view bearer = "Bearer ";
    if (!request.authorization.starts_with(bearer)) return std::nullopt;
    const std::string token = request.authorization.substr(bearer.size());
    if (token.empty() || token.size() > 128) return std::nullopt;
    return store_.PlayerByTokenHash(HashToken(token));
}

// The address pays twice here: once in Handle's bucket and once in the one for new players. The
// token is in this answer and nowhere else, as the store gets only its hash, so a client that
// loses it cannot ask for it again.
Response Service::NewPlayer(const Request& request) {
    if (const auto wait = newPlayers_.Take(request.remote, now_())) {
        ++limited_;
        return TooMany(*wait, "too many new players from this address");
    }
    const std::string id = NewPlayerId();
    const std::string token = NewToken();
    store_.AddPlayer(id, HashToken(token), static_cast<std::int64_t>(now_()));
    return Json(201, json{{"id", id}, {"token", token}});
}

Response Service::Rename(const Request& request) {
    const auto player = Authorize(request);
    if (!player) return Error(401, "a valid bearer token is needed");
    // Keyed by the player's id and shared with Submit, so renames and runs draw on one allowance.
    // The request is spent even if its body is refused further down.
    if (const auto wait = perToken_.Take(player->id, now_())) {
        ++limited_;
        return TooMany(*wait, "too many requests with this token");
    }
    if (request.body.size() > 1024) return Error(413, "the body is too large");
    // With exceptions off, broken JSON comes back as a discarded value; a throw would end in
    // Handle as a 503 instead of the 400 it deserves.
    const json body = json::parse(request.body, nullptr, false);
    // The order matters: `body` is const, and operator[] on a const object has undefined behaviour
    // when the key is missing, so contains() must be asked first.
    if (body.is_discarded() || !body.is_object() || !body.contains("name") ||
        !body["name"].is_string()) {
        return Error(400, "the body must be a JSON object with a string \"name\"");
    }
    const std::string name = body["name"].get<std::string>();
    if (const auto why = CheckName(name, limits_.maxNameCodePoints)) return Error(400, *why);
    store_.SetName(player->id, name);
    return Json(200, json{{"id", player->id}, {"name", name}});
}

// Hands out the values of today's track that Submit later compares a claim with.
Response Service::Daily() {
    const DailyTrack track = verifier_.Track(Today());
    return Json(200, json{{"date", track.day},
                          {"seed", track.seed},
                          {"dataId", track.dataId},
                          {"gameVersion", track.gameVersion}});
}

// Runs its checks from cheap to costly: token, rate, size, the claim itself, its day, and then its
// version, data and seed against that day's track. The replay is left to VerifyOne, so the score
// stays a mere claim until then.
Response Service::Submit(const Request& request) {
    const auto player = Authorize(request);
    if (!player) return Error(401, "a valid bearer token is needed");
    if (const auto wait = perToken_.Take(player->id, now_())) {
        ++limited_;
        return TooMany(*wait, "too many requests with this token");
    }
    if (request.body.size() > limits_.maxBodyBytes) return Error(413, "the run file is too large");
    auto read = verifier_.ReadClaim(request.body);
    if (const auto* why = std::get_if<std::string>(&read)) return Error(400, *why);
    // Refers into `read`, which must stay alive and unchanged as long as the claim is used.
    const RunClaim& claim = std::get<RunClaim>(read);
    // One reading of the clock serves both days and the time since midnight; separate readings
    // could fall on either side of midnight and contradict each other.
    const double now = now_();
    const std::string today = UtcDay(static_cast<std::int64_t>(now));
    const std::string yesterday = UtcDay(static_cast<std::int64_t>(now) - 86400);
    const double sinceMidnight = std::fmod(now, 86400.0);
    // With a grace of 600 seconds, yesterday's run is still taken at 00:05 (300 < 600) but no
    // longer at 00:10 (600 < 600 is false).
    const bool inTime =
        claim.day == today || (claim.day == yesterday && sinceMidnight < limits_.graceSeconds);
    if (!inTime)
        return Error(422,
                     "the run is of the track of " + claim.day + ", not today's (" + today + ")");
    // The track of the claimed day, not of today: a run sent within the grace time has yesterday's
    // seed.
    const DailyTrack track = verifier_.Track(claim.day);
    if (claim.gameVersion != track.gameVersion) {
        return Error(422, "the run was played on game version " + claim.gameVersion +
                              "; this service replays " + track.gameVersion);
    }
    if (claim.dataId != track.dataId) {
        return Error(422, "the run was played with data " + claim.dataId + "; this service has " +
                              track.dataId);
    }
    if (claim.seed != track.seed)
        return Error(422, "the run's seed is not the seed of " + claim.day);
    // The submission time is kept in microseconds. It orders the queue and later decides between
    // equal scores.
    NewRun run{NewRunId(),        player->id,  claim.day,
               claim.inputDigest, claim.score, static_cast<std::int64_t>(now * 1e6),
               request.body};
    switch (store_.AddRun(run, limits_.runsPerPlayerPerDay)) {
        case Insert::Duplicate: {
            // The player's own run sent again (its answer was lost on the way, and the client
            // tried again) is told the run it is, so that it can follow it; another player's is
            // not.
            Response refused = Error(409, "this recording was submitted before");
            const auto first = store_.RunByInput(claim.inputDigest);
            if (first && first->playerId == player->id) {
                refused = Json(409, json{{"error", "this recording was submitted before"},
                                         {"id", first->id},
                                         {"status", first->status}});
            }
            return refused;
        }
        case Insert::DailyLimit:
            ++limited_;
            // The wait until midnight UTC, with one second added because the cast drops the
            // fraction: at 82800.5 seconds into the day, 3599.5 becomes 3599 and then 3600.
            return TooMany(static_cast<int>(86400.0 - sinceMidnight) + 1,
                           "no more runs today for this player");
        case Insert::Added:
            break;
    }
    ++submitted_;
    {
        // Changed under the mutex, so a worker that has just compared the count and is about to
        // sleep cannot miss it. AddRun has already returned, so a woken worker can find the run.
        std::lock_guard lock(queuedMutex_);
        ++queued_;
    }
    runQueued_.notify_all();
    return Json(202, json{{"id", run.id}, {"status", "pending"}});
}

Response Service::RunInfo(const std::string& id) {
    const auto run = store_.Run(id);
    if (!run) return Error(404, "no such run");
    json body{{"id", run->id}, {"status", run->status}};
    if (!run->reason.empty()) body["reason"] = run->reason;
    // Finish stores a score with a refusal too, so the status decides whether it is shown.
    if (run->score && run->status == "accepted") body["score"] = *run->score;
    return Json(200, body);
}

// Unknown, pending and refused runs get the same 404, since the store hands out accepted bodies
// only.
Response Service::RunFile(const std::string& id) {
    const auto body = store_.AcceptedBody(id);
    if (!body) return Error(404, "no accepted run by that id");
    return Response{200, *body, "application/octet-stream", {}};
}

// Without `around` the limit is the length of the list. With it, the limit counts the places on
// each side of the player, so a limit of 10 can give 21 entries. A player with no best that day
// gets an empty list.
Response Service::Leaderboard(const Request& request, const std::string& day) {
    if (!IsDay(day)) return Error(400, "the date must be YYYY-MM-DD");
    const int limit = QueryCount(request, "limit", 10, limits_.maxLeaderboardLimit);
    if (limit < 0) {
        return Error(400, "limit must be a whole number from 1 to " +
                              std::to_string(limits_.maxLeaderboardLimit));
    }
    if (const auto around = request.query.find("around"); around != request.query.end()) {
        if (around->second != "me") return Error(400, "around takes only \"me\"");
        const auto player = Authorize(request);
        if (!player) return Error(401, "around=me needs a valid bearer token");
        return Json(200, EntriesJson(store_.Around(day, player->id, limit)));
    }
    return Json(200, EntriesJson(store_.Top(day, limit)));
}

// No lock or transaction is held during the replay; the lease alone keeps other workers off the
// run.
bool Service::VerifyOne(const std::string& worker) {
    const auto job = store_.Lease(worker, now_(), limits_.leaseSeconds, limits_.maxAttempts);
    if (!job) return false;
    // The steady clock, because `now_` may be set forward or back while a replay runs.
    const auto started = std::chrono::steady_clock::now();
    Verdict verdict;
    try {
        verdict = verifier_.Verify(job->body, limits_);
    } catch (const std::exception& failure) {
        // The service's own failure, not the run's (the run was read once already, when it was
        // submitted): no verdict.
        verdict.reason = std::string("the replay failed: ") + failure.what();
        verdict.again = true;
    }
    verifyMicros_ += std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::steady_clock::now() - started)
                         .count();
    if (verdict.again) {
        // Nothing is recorded: the lease runs out and the job is taken again (at most its
        // attempts, so a run that always stops its replay is refused in the end).
        ++interrupted_;
        LogLine("warning", "the replay was stopped; the run stays queued",
                {{"run", job->runId}, {"worker", worker}, {"why", verdict.reason}});
        return false;
    }
    // Finish says no when the run is no longer this worker's, for instance because its lease ran
    // out and another took it. Neither counter moves then, but true is still returned so that the
    // caller goes on to the next run.
    if (store_.Finish(job->runId, worker, verdict)) ++(verdict.accepted ? accepted_ : rejected_);
    return true;
}

// Read this before looking for a job and pass it to WaitForWork afterwards: a run queued in
// between changes the count, and the wait ends at once.
std::uint64_t Service::Queued() {
    std::lock_guard lock(queuedMutex_);
    return queued_;
}

bool Service::WaitForWork(std::uint64_t seen, double seconds) {
    std::unique_lock lock(queuedMutex_);
    // The condition is tested before sleeping and after each wake-up, so a spurious wake-up does
    // not end the wait.
    return runQueued_.wait_for(lock, std::chrono::duration<double>(seconds),
                               [&] { return queued_ != seen; });
}

std::string Service::Metrics() {
    std::string text;
    // Appends one metric as its HELP line, its TYPE line and its value.
    const auto counter = [&](const char* name, const char* help, std::int64_t value,
                             const char* type = "counter") {
        text += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type +
                "\n" + name + " " + std::to_string(value) + "\n";
    };
    counter("dashline_requests_total", "HTTP requests handled.", requests_);
    counter("dashline_requests_limited_total", "Requests refused by a rate or daily limit.",
            limited_);
    counter("dashline_runs_submitted_total", "Runs queued for verification.", submitted_);
    counter("dashline_verifications_accepted_total", "Runs whose replay proved their claim.",
            accepted_);
    counter("dashline_verifications_rejected_total", "Runs refused by their replay.", rejected_);
    counter("dashline_verifications_interrupted_total",
            "Replays stopped from outside, their runs left to be verified again.", interrupted_);
    counter("dashline_verify_microseconds_total", "Wall time spent replaying runs.", verifyMicros_);
    // Stays -1 if the store throws, so that a database failure costs the scrape this one number
    // and not the rest.
    std::int64_t pending = -1;
    try {
        pending = store_.Pending();
    } catch (const std::exception&) {
    }
    counter("dashline_queue_pending",
            "Runs waiting for verification (-1: the database did not answer).", pending, "gauge");
    return text;
}

}  // namespace dl::server
