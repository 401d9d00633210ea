#pragma once
// The game's side of the daily leaderboard: registers the player once (the token kept in the
// settings store), sends each daily attempt's .dlrun, and reads today's top ten and the player's
// rank. Attempts wait in a file beside the settings store until the server takes them, so an
// offline session loses none; nothing here waits for an answer, and retries back off on the
// game's clock.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs.hpp"

namespace dl {
namespace services {
class HttpClient;
struct HttpResponse;
}  // namespace services
}  // namespace dl

namespace dl::app {

inline constexpr std::string_view kLeaderboardTokenKey = "leaderboard.token";
// The address set in the daily panel ("" or absent: no leaderboard); on the web "page" for the
// page's own origin. --server overrides it for a session.
inline constexpr std::string_view kLeaderboardServerKey = "leaderboard.server";
// The ids the server gave this player's runs (the last few, space-separated): how the player's
// own entry is told among others of the same name.
inline constexpr std::string_view kLeaderboardRunsKey = "leaderboard.runs";
// In a page, where no file outlives it, the runs to send are kept in the settings store here.
inline constexpr std::string_view kLeaderboardQueueKey = "leaderboard.queue";
inline constexpr std::size_t kRunIdsKept = 32;
inline constexpr std::size_t kMaxQueuedRuns = 64;  // the oldest go first past this
inline constexpr double kFirstRetrySeconds = 2.0;
inline constexpr double kLastRetrySeconds = 300.0;

// Whether `address` may be a leaderboard's: http:// or https://, a host, no spaces or controls;
// empty when it may, else why not.
[[nodiscard]] std::string CheckServerAddress(std::string_view address);

// The id of the run just above the player's on an `?around=me` answer (`ownRuns` tell the
// player's entry; else its name, else the middle one); empty with `why` said when there is none.
[[nodiscard]] std::string RunAbove(std::string_view aroundBody,
                                   const std::vector<std::string>& ownRuns,
                                   std::string_view playerName, std::string* why);

// The store as a recording keeps it: without the leaderboard's token, which is a secret, nor its
// address and run ids, which are no part of how a run plays.
[[nodiscard]] std::vector<PrefEntry> WithoutSecrets(std::vector<PrefEntry> entries);

// The runs waiting to be sent: "DLSEND" 0x1A, then each run's length (4 bytes little-endian) and
// bytes; written whole through a temporary file renamed over the old one. An empty path keeps
// the queue in memory only.
class RunQueue {
  public:
    // An absent file is an empty queue; a damaged tail is left out and said in `problem`.
    static RunQueue Load(const std::string& path, std::string* problem);
    // The same, kept under kLeaderboardQueueKey of `prefs` (which must outlive the queue).
    static RunQueue InPrefs(Prefs& prefs, std::string* problem);
    [[nodiscard]] const std::vector<std::string>& runs() const noexcept { return runs_; }
    bool Push(std::string run, std::string* why);
    bool PopFront(std::string* why);

  private:
    bool Write(std::string* why) const;
    // The runs from a queue's bytes; `where` names them in `problem`.
    void Read(const std::string& bytes, const std::string& where, std::string* problem);
    std::string path_;
    Prefs* prefs_ = nullptr;
    std::vector<std::string> runs_;
};

// The text drawn under the menu's Daily run button, from the two board answers (the bodies of
// `?limit=10` and `?around=me`); names are cut and stripped of control characters. Empty when
// the top answer is not a board. The player's line is the around answer's entry of `playerName`,
// else its middle one.
[[nodiscard]] std::string BoardText(std::string_view topBody, std::string_view aroundBody,
                                    std::string_view playerName);

// The day's leading run, downloaded to race as the ghost: its board's first entry, then that run's
// .dlrun. Polls `http` while `waitMore()` says it may (the caller bounds the wait); returns the
// .dlrun's bytes, or empty with `why` said.
[[nodiscard]] std::string FetchLeaderRun(services::HttpClient& http, std::string server,
                                         const std::string& date,
                                         const std::function<bool()>& waitMore, std::string* why);

class LeaderboardClient {
  public:
    using LogLine = std::function<void(std::string_view)>;
    // `server` is the address the API's paths are put after ("" for the page's own origin).
    // The runs to send are kept in the file `queuePath` ("": in memory only), or with
    // `queueInStore` in the settings store (a page's).
    LeaderboardClient(services::HttpClient& http, Prefs& prefs, std::string server,
                      const std::string& queuePath, LogLine log, bool queueInStore = false);
    LeaderboardClient(const LeaderboardClient&) = delete;
    LeaderboardClient& operator=(const LeaderboardClient&) = delete;

    // The display name the server should show; sent once it differs from the last one sent.
    void SetPlayerName(std::string name);
    // Queues the attempt's .dlrun (written to the queue's file at once).
    void Submit(std::string dlrun);
    // Asks for `date`'s board at the next chance.
    void RefreshBoard(std::string date);
    // Once a frame: hands out answers and sends what is due. `now` is the game's clock.
    void Frame(double now);

    // Another address ("" is the page's own origin): answers still on their way are dropped, and
    // the token, which is the other server's secret, is forgotten.
    void SetServer(std::string server);
    [[nodiscard]] const std::string& server() const noexcept { return server_; }

    // Downloads the day's leading run, or the run just above the player's, to race; the bytes
    // (or why not) come from TakeFetched once they are there.
    enum class Wanted : std::uint8_t { None, Leader, Above };
    void FetchRun(Wanted which, std::string date);
    [[nodiscard]] bool fetching() const noexcept { return wanted_ != Wanted::None; }
    // True once, when a fetch has ended: the .dlrun's bytes, or empty and why.
    bool TakeFetched(std::string* bytes, std::string* why);

    [[nodiscard]] const std::string& boardText() const noexcept { return board_; }
    // Changes with every new board text.
    [[nodiscard]] unsigned boardRevision() const noexcept { return boardRevision_; }
    [[nodiscard]] std::size_t queued() const noexcept { return queue_.runs().size(); }
    [[nodiscard]] bool busy() const noexcept { return inFlight_; }

  private:
    void Send(std::string method, std::string path, std::string body, std::string contentType,
              std::function<void(const services::HttpResponse&)> done);
    void Failed(const services::HttpResponse& r);
    void Answered();
    void FetchStep();
    void RememberRun(std::string_view answer);
    void Fetched(std::string bytes, std::string why);

    services::HttpClient& http_;
    Prefs& prefs_;
    std::string server_;
    LogLine log_;
    RunQueue queue_;
    std::string token_;
    std::string name_;
    std::string nameSent_;
    std::string boardDate_;
    bool boardWanted_ = false;
    std::string topBody_;
    std::string board_;
    unsigned boardRevision_ = 0;
    std::vector<std::string> ownRuns_;
    Wanted wanted_ = Wanted::None;
    std::string wantedDate_;
    bool fetchDone_ = false;
    std::string fetchedBytes_;
    std::string fetchWhy_;
    unsigned epoch_ = 0;  // answers to requests of an earlier address are dropped
    bool inFlight_ = false;
    double now_ = 0.0;
    double retryAt_ = 0.0;
    double backoff_ = kFirstRetrySeconds;
};

}  // namespace dl::app
