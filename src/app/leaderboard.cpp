/*
 * Sends finished daily runs to a leaderboard server, holds the unsent ones in a queue, and fetches
 * the board's text and other players' runs. Frame drives the client: it polls HTTP, then starts at
 * most one piece of work, in the order registration, name, wanted download, queued run, board; a
 * wanted leader's run goes ahead of them all. Send marks a request as out, and its callback ends
 * that with Answered or Failed, or goes on with a further Send. The token and the own run ids are
 * kept in Prefs, the queue there or in a file. FetchLeaderRun stands apart and blocks.
 */
#include "app/leaderboard.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "app/daily_store.hpp"
#include "platform/file_bytes.hpp"
#include "platform/prefs.hpp"
#include "platform/services/http_client.hpp"

namespace dl::app {

namespace {

// Read accepts only bytes that begin with these seven, and Write puts them first. With another
// value here, queues already stored would be left out at the next load.
constexpr std::string_view kQueueMagic = "DLSEND\x1a";
constexpr std::size_t kNameShown = 20;

// A name as the menu draws it: no control bytes, at most kNameShown code points.
std::string Shown(std::string_view name) {
    std::string out;
    std::size_t points = 0;
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        // UTF-8 continuation bytes have the form 10xxxxxx and do not count. For "é" (C3 A9), C3
        // counts as a point and A9 does not. The break therefore falls before the first byte of
        // the 21st point and splits no character.
        const bool starts = (b & 0xc0) != 0x80;
        if (starts && ++points > kNameShown) break;
        // A newline inside a name would otherwise start a line of its own in BoardText or in the
        // log.
        out += b < 0x20 || b == 0x7f ? '?' : c;
    }
    return out;
}

struct Entry {
    std::int64_t rank = 0;
    std::string name;
    std::int64_t score = 0;
};

// The entries of a board answer; false when the body is not one.
bool Entries(std::string_view body, std::vector<Entry>& out) {
    // With exceptions off, bad JSON gives a discarded value instead of a throw. An empty body ends
    // here too, which BoardText relies on when there is no second answer.
    const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("entries") || !j["entries"].is_array())
        return false;
    for (const auto& e : j["entries"]) {
        if (!e.is_object()) continue;
        Entry entry;
        // A missing or mistyped field keeps its default: a score of 12.5 is not an integer and
        // stays 0. The contains test has to come first, since operator[] on a const object
        // requires the key to exist.
        if (e.contains("rank") && e["rank"].is_number_integer()) entry.rank = e["rank"];
        if (e.contains("score") && e["score"].is_number_integer()) entry.score = e["score"];
        if (e.contains("name") && e["name"].is_string()) entry.name = e["name"].get<std::string>();
        out.push_back(std::move(entry));
    }
    return true;
}

// Answers that sending again would not change, so callers drop the item instead of retrying. 429
// is a rate limit and is retried, as are 5xx and no answer (status 0).
bool Refused(int status) { return status >= 400 && status < 500 && status != 429; }

// The id goes into a path: letters, digits, '-' and '_' only.
bool IsRunId(const std::string& id) {
    // An id with a slash, a dot or a question mark would change which path is requested. The
    // characters allowed also exclude the space, which separates the ids in the stored list.
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

// The entries' run ids, as a board answer gives them ("" where an entry has none).
std::vector<std::string> RunIds(std::string_view body) {
    // Comes back empty both for a body that is no board and for a board without entries; callers
    // cannot tell the two apart.
    std::vector<std::string> ids;
    const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("entries") || !j["entries"].is_array())
        return ids;
    for (const auto& e : j["entries"]) {
        ids.push_back(e.is_object() && e.contains("run") && e["run"].is_string()
                          ? e["run"].get<std::string>()
                          : std::string());
    }
    return ids;
}

std::vector<std::string> SplitIds(const std::string& text) {
    std::vector<std::string> ids;
    // Ids that fail the test are skipped one by one, so a damaged stored list still gives its good
    // ids.
    for (const std::string& id : SplitWords(text))
        if (IsRunId(id)) ids.push_back(id);
    return ids;
}

}  // namespace

std::vector<PrefEntry> WithoutSecrets(std::vector<PrefEntry> entries) {
    // The leaderboard keys are matched one by one, so a new one must be added here; a new key
    // under "daily." is covered by its prefix. The list is taken by value, so the caller's own
    // stays as it was.
    std::erase_if(entries, [](const PrefEntry& e) {
        return e.key == kLeaderboardTokenKey || e.key == kLeaderboardServerKey ||
               e.key == kLeaderboardRunsKey || e.key == kLeaderboardQueueKey ||
               e.key.starts_with("daily.");
    });
    return entries;
}

std::string CheckServerAddress(std::string_view address) {
    // Returns an empty string for an acceptable address, otherwise the reason. The scheme is
    // matched in lower case only.
    const std::string_view rest = address.starts_with("https://")  ? address.substr(8)
                                  : address.starts_with("http://") ? address.substr(7)
                                                                   : std::string_view();
    if (rest.data() == nullptr) return "an address starts with http:// or https://";
    if (address.size() > 200) return "that address is too long";
    const std::string_view host = rest.substr(0, rest.find('/'));
    if (host.empty()) return "the address names no server";
    for (const char c : address) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b >= 0x7f || c == '"' || c == '\\' || c == '<' || c == '>')
            return "an address has no spaces or unusual characters";
    }
    if (host.find('@') != std::string_view::npos) return "the address may not carry a password";
    return {};
}

// Finds the player's own entry in the answer and returns the run id just before it. On failure it
// returns an empty string and fills why, which must not be null.
std::string RunAbove(std::string_view aroundBody, const std::vector<std::string>& ownRuns,
                     std::string_view playerName, std::string* why) {
    std::vector<Entry> around;
    if (!Entries(aroundBody, around)) {
        *why = "the leaderboard's answer is not a board";
        return {};
    }
    if (around.empty()) {
        *why = "you have no run on today's board yet";
        return {};
    }
    const std::vector<std::string> ids = RunIds(aroundBody);
    // The size stands for "not found yet". It ends the first loop at a match and lets the second,
    // by name, run only if no own id matched; ids go first because two players may share a name.
    std::size_t me = around.size();
    for (std::size_t i = 0; i < around.size() && me == around.size(); ++i)
        if (std::find(ownRuns.begin(), ownRuns.end(), ids[i]) != ownRuns.end()) me = i;
    for (std::size_t i = 0; i < around.size() && me == around.size(); ++i)
        if (around[i].name == playerName) me = i;
    // With neither an id nor a name to go by, the middle entry is taken as the player's: index 1
    // of 3.
    if (me == around.size()) me = around.size() / 2;
    // The entry before must have a strictly smaller rank. With ranks 4, 5, 6 and the player at 5,
    // the run ranked 4 is chosen; with 5, 5 the tie counts as nobody above.
    if (me == 0 || around[me - 1].rank >= around[me].rank) {
        *why = "you lead today's board: nobody is above you";
        return {};
    }
    if (!IsRunId(ids[me - 1])) {
        *why = "the run above yours has an id that is no id";
        return {};
    }
    return ids[me - 1];
}

RunQueue RunQueue::Load(const std::string& path, std::string* problem) {
    RunQueue q;
    q.path_ = path;
    // Without a path the queue lives in memory only, and Write then reports success without
    // storing anything.
    if (path.empty()) return q;
    const std::optional<std::string> all = ReadWholeFile(path);
    // When nothing could be read, as before the first run is queued, the queue starts empty and no
    // problem is reported.
    if (all) q.Read(*all, path, problem);
    return q;
}

RunQueue RunQueue::InPrefs(Prefs& prefs, std::string* problem) {
    RunQueue q;
    // The queue keeps this pointer and writes through it later, so the Prefs must outlive it.
    q.prefs_ = &prefs;
    const std::string text = prefs.GetString(kLeaderboardQueueKey);
    if (text.empty()) return q;
    const std::string where = "the stored " + std::string(kLeaderboardQueueKey);
    if (const std::optional<std::string> bytes = FromBase64(text)) {
        q.Read(*bytes, where, problem);
    } else if (problem) {
        *problem = where + ": not a queue of runs to send (left out)";
    }
    return q;
}

void RunQueue::Read(const std::string& bytes, const std::string& where, std::string* problem) {
    // Bytes shorter than the magic also compare as different, so an empty file is reported as no
    // queue.
    if (bytes.compare(0, kQueueMagic.size(), kQueueMagic) != 0) {
        if (problem) *problem = where + ": not a queue of runs to send (left out)";
        return;
    }
    std::size_t at = kQueueMagic.size();
    while (at < bytes.size()) {
        if (bytes.size() - at < 4) break;
        std::uint32_t n = 0;
        // Lengths are little-endian, so the highest byte is taken first: 2C 01 00 00 gives 0, 0,
        // 1, then 0x12C, which is 300.
        for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(bytes[at + i]);
        at += 4;
        // Compared with what remains rather than adding n to at, so a huge damaged length cannot
        // overflow.
        if (n > bytes.size() - at) {
            // Stepping back over the length keeps at short of the end even when the bytes stop
            // right after it; the test below the loop needs that to notice the cut.
            at -= 4;
            break;
        }
        runs_.push_back(bytes.substr(at, n));
        at += n;
    }
    // The whole runs before the cut are kept and will be sent.
    if (at != bytes.size() && problem)
        *problem = where + ": its last run to send is cut short (left out)";
}

bool RunQueue::Push(std::string run, std::string* why) {
    // The run joins the list in memory before anything is written. If Write fails, it is still
    // sent in this session but may be missing after a restart.
    runs_.push_back(std::move(run));
    if (runs_.size() > kMaxQueuedRuns) runs_.erase(runs_.begin());
    return Write(why);
}

bool RunQueue::PopFront(std::string* why) {
    if (runs_.empty()) return true;
    runs_.erase(runs_.begin());
    return Write(why);
}

bool RunQueue::Write(std::string* why) const {
    // Each change rewrites the whole queue, to Prefs if set, otherwise to the file.
    if (path_.empty() && !prefs_) return true;
    std::string bytes(kQueueMagic);
    for (const std::string& run : runs_) {
        const auto n = static_cast<std::uint32_t>(run.size());
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((n >> (8 * i)) & 0xff);
        bytes += run;
    }
    if (prefs_) return PutStoredBytes(*prefs_, kLeaderboardQueueKey, bytes, why);
    // The new queue is written beside the old one and renamed over it, so a failed write leaves
    // the earlier file whole.
    const std::string temp = path_ + ".tmp";
    if (!WriteFileBytes(temp, bytes)) {
        if (why) *why = temp + ": cannot be written";
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path_, ec);
    if (ec) {
        if (why) *why = path_ + ": " + ec.message();
        return false;
    }
    return true;
}

std::string BoardText(std::string_view topBody, std::string_view aroundBody,
                      std::string_view playerName) {
    std::vector<Entry> top;
    // An empty text means the top answer was no board; a board without runs still gets its heading
    // and "No runs yet".
    if (!Entries(topBody, top)) return {};
    std::string text = "Today's top 10";
    if (top.empty()) text += "\nNo runs yet";
    for (const Entry& e : top)
        text +=
            "\n" + std::to_string(e.rank) + ". " + Shown(e.name) + "  " + std::to_string(e.score);
    std::vector<Entry> around;
    // The player's line is optional: a missing or bad second answer just leaves it out.
    if (Entries(aroundBody, around) && !around.empty()) {
        const auto mine = std::find_if(around.begin(), around.end(),
                                       [&](const Entry& e) { return e.name == playerName; });
        // When no entry has the player's name, the middle one is used, as in RunAbove.
        const Entry& me = mine != around.end() ? *mine : around[around.size() / 2];
        text += "\nYou: #" + std::to_string(me.rank) + "  " + std::to_string(me.score);
    }
    return text;
}

// Makes two requests in turn, the date's first entry and then that run's bytes, and returns them
// undecoded. An empty result means failure, with the reason in why, which must not be null.
std::string FetchLeaderRun(services::HttpClient& http, std::string server, const std::string& date,
                           const std::function<bool()>& waitMore, std::string* why) {
    while (!server.empty() && server.back() == '/') server.pop_back();
    const auto get = [&](const std::string& path, services::HttpResponse& answer) {
        bool done = false;
        services::HttpRequest r;
        r.url = server + path;
        http.Send(std::move(r), [&](const services::HttpResponse& a) {
            answer = a;
            done = true;
        });
        while (true) {
            http.Poll();
            // Tested before waitMore, so an answer this Poll delivers counts even if the caller
            // would have stopped waiting.
            if (done) break;
            if (!waitMore()) {
                *why = "no answer from " + server;
                return false;
            }
        }
        if (answer.status != 200) {
            *why = server + path + " answered " + std::to_string(answer.status) +
                   (answer.error.empty() ? "" : " (" + answer.error + ")");
            return false;
        }
        return true;
    };
    services::HttpResponse top;
    if (!get("/v1/leaderboards/daily/" + date + "?limit=1", top)) return {};
    const nlohmann::json j = nlohmann::json::parse(std::string_view(top.body), nullptr, false);
    std::string id;
    // Each test guards the next access; anything malformed leaves id empty and is reported like a
    // board without runs.
    if (!j.is_discarded() && j.is_object() && j.contains("entries") && j["entries"].is_array() &&
        !j["entries"].empty() && j["entries"][0].is_object() && j["entries"][0].contains("run") &&
        j["entries"][0]["run"].is_string())
        id = j["entries"][0]["run"].get<std::string>();
    if (id.empty()) {
        *why = "the board of " + date + " has no run yet";
        return {};
    }
    if (!IsRunId(id)) {
        *why = "the board's leading run has an id that is no id";
        return {};
    }
    services::HttpResponse run;
    if (!get("/v1/runs/" + id + "/dlrun", run)) return {};
    return run.body;
}

LeaderboardClient::LeaderboardClient(services::HttpClient& http, Prefs& prefs, std::string server,
                                     const std::string& queuePath, LogLine log, bool queueInStore)
    : http_(http), prefs_(prefs), server_(std::move(server)), log_(std::move(log)) {
    while (!server_.empty() && server_.back() == '/') server_.pop_back();
    std::string problem;
    // The server's trailing slashes are already gone, because request paths begin with one. A
    // damaged queue is only logged, and the client starts with whatever could be read.
    queue_ =
        queueInStore ? RunQueue::InPrefs(prefs_, &problem) : RunQueue::Load(queuePath, &problem);
    if (!problem.empty()) log_(problem);
    token_ = prefs_.GetString(kLeaderboardTokenKey);
    ownRuns_ = SplitIds(prefs_.GetString(kLeaderboardRunsKey));
}

void LeaderboardClient::SetServer(std::string server) {
    while (!server.empty() && server.back() == '/') server.pop_back();
    if (server == server_) return;
    server_ = std::move(server);
    // Makes Send's callback ignore an answer still on its way from the old server. That callback
    // would have cleared inFlight_, so it must be cleared here or Frame would wait forever.
    ++epoch_;
    inFlight_ = false;
    retryAt_ = 0.0;
    backoff_ = kFirstRetrySeconds;
    // A token is one server's secret: the next is asked for one of its own.
    token_.clear();
    prefs_.SetString(kLeaderboardTokenKey, "");
    nameSent_.clear();
    ownRuns_.clear();
    prefs_.SetString(kLeaderboardRunsKey, "");
    board_.clear();
    ++boardRevision_;
    boardWanted_ = !boardDate_.empty();
    // Ends a pending download with a reason, so whoever polls TakeFetched is not left waiting.
    if (wanted_ != Wanted::None) Fetched({}, "the leaderboard's address changed");
}

void LeaderboardClient::RememberRun(std::string_view answer) {
    const nlohmann::json j = nlohmann::json::parse(answer, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("id") || !j["id"].is_string()) return;
    const std::string id = j["id"].get<std::string>();
    if (!IsRunId(id)) return;
    // RunAbove later looks for these ids to find the player's entry. The oldest goes first once
    // more than kRunIdsKept are held.
    ownRuns_.push_back(id);
    if (ownRuns_.size() > kRunIdsKept) ownRuns_.erase(ownRuns_.begin());
    std::string text;
    for (const std::string& kept : ownRuns_) text += (text.empty() ? "" : " ") + kept;
    prefs_.SetString(kLeaderboardRunsKey, text);
}

void LeaderboardClient::FetchRun(Wanted which, std::string date) {
    wanted_ = which;
    wantedDate_ = std::move(date);
    // Also discards an earlier result that was not taken.
    fetchDone_ = false;
    // The player waits for this one: it goes at once, not after a retry's wait.
    retryAt_ = 0.0;
}

bool LeaderboardClient::TakeFetched(std::string* bytes, std::string* why) {
    // Each result is handed out once; until the next one is ready, later calls return false and
    // leave both strings alone.
    if (!fetchDone_) return false;
    fetchDone_ = false;
    *bytes = std::move(fetchedBytes_);
    *why = std::move(fetchWhy_);
    return true;
}

void LeaderboardClient::Fetched(std::string bytes, std::string why) {
    // Clearing wanted_ on success and failure alike keeps Frame from starting the same download
    // again.
    wanted_ = Wanted::None;
    fetchDone_ = true;
    fetchedBytes_ = std::move(bytes);
    fetchWhy_ = std::move(why);
}

// A download the player waits for: one try, and what went wrong said at once.
void LeaderboardClient::FetchStep() {
    // Both kinds take two requests: a board answer to learn the run's id, then the run itself.
    // inFlight_ stays set between them, so Frame starts nothing in the middle.
    const bool above = wanted_ == Wanted::Above;
    const std::string path =
        "/v1/leaderboards/daily/" + wantedDate_ + (above ? "?around=me&limit=1" : "?limit=1");
    // Does not go through Failed, so a failed download neither sets a retry time nor lengthens the
    // backoff for other work.
    const auto failed = [this](const std::string& what, const services::HttpResponse& r) {
        inFlight_ = false;
        Fetched({}, r.status == 0 ? "no answer from the leaderboard"
                                  : what + " answered " + std::to_string(r.status));
    };
    Send("GET", path, "", "application/json",
         [this, above, failed, path](const services::HttpResponse& r) {
             if (r.status / 100 != 2) {
                 failed(path, r);
                 return;
             }
             std::string why;
             std::string id;
             if (above) {
                 // Uses nameSent_, the name last settled with the server, since name_ may have
                 // changed and not been sent yet.
                 id = RunAbove(r.body, ownRuns_, nameSent_, &why);
             } else {
                 const auto ids = RunIds(r.body);
                 id = ids.empty() ? std::string() : ids.front();
                 if (id.empty())
                     why = "today's board has no run yet";
                 else if (!IsRunId(id))
                     why = "the leading run has an id that is no id";
             }
             if (!why.empty() || !IsRunId(id)) {
                 inFlight_ = false;
                 Fetched({}, why);
                 return;
             }
             const std::string runPath = "/v1/runs/" + id + "/dlrun";
             Send("GET", runPath, "", "application/octet-stream",
                  [this, failed, runPath](const services::HttpResponse& run) {
                      if (run.status != 200) {
                          failed(runPath, run);
                          return;
                      }
                      Answered();
                      Fetched(run.body, {});
                  });
         });
}

void LeaderboardClient::SetPlayerName(std::string name) { name_ = std::move(name); }

void LeaderboardClient::Submit(std::string dlrun) {
    std::string why;
    // Checked before Push, which drops the oldest run without saying so.
    if (queue_.runs().size() >= kMaxQueuedRuns)
        log_("more daily runs wait to be sent than are kept; the oldest is dropped");
    if (!queue_.Push(std::move(dlrun), &why)) log_("the daily run to send was not saved: " + why);
}

void LeaderboardClient::RefreshBoard(std::string date) {
    boardDate_ = std::move(date);
    // An empty date turns the board off.
    boardWanted_ = !boardDate_.empty();
}

void LeaderboardClient::Send(std::string method, std::string path, std::string body,
                             std::string contentType,
                             std::function<void(const services::HttpResponse&)> done) {
    services::HttpRequest r;
    r.method = std::move(method);
    r.url = server_ + path;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    // A request still out when the game quits holds the quit up to this long.
    r.timeoutSeconds = 5.0;
    if (!token_.empty()) r.headers.emplace_back("Authorization", "Bearer " + token_);
    // Every callback passed here must end in Answered or Failed, clear inFlight_ itself, or call
    // Send again; otherwise Frame starts no more work.
    inFlight_ = true;
    // The epoch is copied as the request leaves and compared when the answer comes.
    http_.Send(std::move(r), [this, epoch = epoch_,
                              done = std::move(done)](const services::HttpResponse& answer) {
        if (epoch == epoch_) done(answer);  // else an earlier address's
    });
}

void LeaderboardClient::Answered() {
    inFlight_ = false;
    backoff_ = kFirstRetrySeconds;
}

// No answer, a busy server or a limit: try again later, waiting twice as long each time (or as
// long as the server asks).
void LeaderboardClient::Failed(const services::HttpResponse& r) {
    inFlight_ = false;
    double wait = backoff_;
    for (const auto& [name, value] : r.headers) {
        // Header names are case-insensitive, so "Retry-After" must match too; the length test
        // comes first because equal reads as many letters as name has.
        if (name.size() != 11 || !std::equal(name.begin(), name.end(), "retry-after",
                                             [](char a, char b) { return std::tolower(a) == b; }))
            continue;
        try {
            // A value in seconds is held between the first and last retry waits. A date makes stod
            // throw, and the wait stays at the backoff.
            wait = std::clamp(std::stod(value), kFirstRetrySeconds, kLastRetrySeconds);
        } catch (const std::exception&) {
        }
    }
    retryAt_ = now_ + wait;
    // Doubles even when the server named its own wait. Starting from f, the waits are f, 2f, 4f
    // and so on up to kLastRetrySeconds, until Answered resets them.
    backoff_ = std::min(backoff_ * 2.0, kLastRetrySeconds);
}

void LeaderboardClient::Frame(double now) {
    // Set before Poll, because callbacks run there may call Failed, which counts the wait from
    // now_.
    now_ = now;
    http_.Poll();
    if (inFlight_ || now < retryAt_) return;
    // Without work no player is registered: a name alone does not count until there is a token.
    const bool work = !queue_.runs().empty() || boardWanted_ || wanted_ != Wanted::None ||
                      (!token_.empty() && name_ != nameSent_);
    if (!work) return;
    // The leader's run needs no player: it does not wait for one to be registered.
    if (wanted_ == Wanted::Leader) {
        FetchStep();
        return;
    }
    if (token_.empty()) {
        Send("POST", "/v1/players", "", "application/json",
             [this](const services::HttpResponse& r) {
                 if (r.status / 100 == 2) {
                     const nlohmann::json j =
                         nlohmann::json::parse(std::string_view(r.body), nullptr, false);
                     // A success without a usable token falls through to Failed and is tried again
                     // later, so a bad answer does not cause a request every frame.
                     if (j.is_object() && j.contains("token") && j["token"].is_string() &&
                         !j["token"].get<std::string>().empty()) {
                         Answered();
                         token_ = j["token"].get<std::string>();
                         prefs_.SetString(kLeaderboardTokenKey, token_);
                         nameSent_.clear();
                         return;
                     }
                     log_("the leaderboard's answer to a new player has no token");
                 }
                 Failed(r);
                 // A download the player waits for is not left waiting on the retries.
                 if (wanted_ != Wanted::None)
                     Fetched({}, r.status == 0
                                     ? "no answer from the leaderboard"
                                     : "the leaderboard answered " + std::to_string(r.status));
             });
        return;
    }
    if (!name_.empty() && name_ != nameSent_) {
        nlohmann::json body{{"name", name_}};
        // By default dump throws on text that is not valid UTF-8; the replace handler substitutes
        // the bad bytes, so any name can be sent.
        Send("PATCH", "/v1/players/me",
             body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
             "application/json", [this, name = name_](const services::HttpResponse& r) {
                 // A refused name is settled as well, or it would be sent again forever and hold
                 // up the queued runs behind it.
                 if (r.status / 100 == 2 || Refused(r.status)) {
                     if (r.status / 100 != 2)
                         log_("the leaderboard refused the name (" + std::to_string(r.status) +
                              "): " + Shown(r.body));
                     Answered();
                     // Records the name that was sent, not the current one. If "Ann" went out and
                     // the player has since chosen "Bob", the two differ and "Bob" goes next.
                     nameSent_ = name;
                     return;
                 }
                 Failed(r);
             });
        return;
    }
    if (wanted_ != Wanted::None) {
        FetchStep();
        return;
    }
    if (!queue_.runs().empty()) {
        Send("POST", "/v1/runs", queue_.runs().front(), "application/octet-stream",
             [this](const services::HttpResponse& r) {
                 // Must come before the Refused test, which is true for 401 and would drop the
                 // run. Here it stays queued; with the token empty, Frame registers a player once
                 // the wait is over and then sends it.
                 if (r.status == 401) {
                     // The token is no longer known: a new player takes the run.
                     log_("the leaderboard does not know this player's token; registering again");
                     token_.clear();
                     Failed(r);
                     return;
                 }
                 if (r.status / 100 == 2 || Refused(r.status)) {
                     if (r.status / 100 != 2)
                         log_("the leaderboard refused a daily run (" + std::to_string(r.status) +
                              "): " + Shown(r.body) + "; it is dropped");
                     Answered();
                     if (r.status / 100 == 2) RememberRun(r.body);
                     std::string why;
                     if (!queue_.PopFront(&why)) log_("the daily runs to send: " + why);
                     // An accepted run may have changed the standings, so the board is fetched
                     // again if a date is set; a refused one changes nothing.
                     if (r.status / 100 == 2) boardWanted_ = !boardDate_.empty();
                     return;
                 }
                 Failed(r);
             });
        return;
    }
    if (boardWanted_) {
        Send("GET", "/v1/leaderboards/daily/" + boardDate_ + "?limit=10", "", "application/json",
             [this](const services::HttpResponse& r) {
                 if (r.status / 100 != 2) {
                     Failed(r);
                     return;
                 }
                 Answered();
                 // Kept in a member until the second answer arrives, since BoardText needs both
                 // bodies at once.
                 topBody_ = r.body;
                 Send("GET", "/v1/leaderboards/daily/" + boardDate_ + "?around=me&limit=1", "",
                      "application/json", [this](const services::HttpResponse& around) {
                          inFlight_ = false;
                          boardWanted_ = false;
                          // A failed second request is not retried: the top list is shown without
                          // the player's line, and the revision still goes up to mark a new text.
                          board_ = BoardText(topBody_, around.status / 100 == 2 ? around.body : "",
                                             nameSent_);
                          ++boardRevision_;
                      });
             });
    }
}

}  // namespace dl::app
