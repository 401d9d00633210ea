// The daily leaderboard's client, against a scripted server: registration, the queue of runs to
// send and its retries, the board under the menu, and a whole session sending its attempt.
#include "app/leaderboard.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/daily.hpp"
#include "app/daily_store.hpp"
#include "app/dlrun.hpp"
#include "app/run.hpp"
#include "hud/ghost_runner.hpp"
#include "platform/prefs.hpp"
#include "platform/services/http_client.hpp"

namespace dl::app {
namespace {

using services::HttpRequest;
using services::HttpResponse;
using services::ScriptedHttpClient;

// Drives the leaderboard client without a network: a ScriptedHttpClient passes each request to a
// handler, usually FakeServer, and remembers what was sent. Client steps the client's clock by
// hand, while Session plays the whole game over the same kind of scripted connection. Settings and
// queued runs outlive a Client, so a second one over the same store and file stands for the next
// launch. TempDir holds those files and is emptied on creation and destruction. Its path comes
// from the test's name, so a second TempDir in one test empties the first one's directory.
class TempDir {
  public:
    TempDir() {
        path_ = std::filesystem::temp_directory_path() /
                ("dashline-leaderboard-" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that was broken off may have left, since the name can be the same next
        // time.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    [[nodiscard]] std::string File(const std::string& name) const {
        return (path_ / name).string();
    }

  private:
    std::filesystem::path path_;
};

HttpResponse Answer(int status, std::string body) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

// A stand-in for dashline-server: players, names and runs, each run answered with `runStatus`.
struct FakeServer {
    // Counts registrations and also numbers the tokens, so the first player is given tok1.
    int players = 0;
    int runStatus = 202;
    // Only bodies answered with a 2xx status are kept here; refused ones leave no trace.
    std::vector<std::string> runs;  // the bodies taken
    std::vector<std::string> names;
    std::string top = R"({"entries":[{"rank":1,"name":"Ada","score":900,"run":"r1"},)"
                      R"({"rank":2,"name":"Bo","score":400,"run":"r2"}]})";
    std::string around = R"({"entries":[{"rank":2,"name":"Bo","score":400,"run":"r2"}]})";

    // Returns the whole header value with its "Bearer " in front, or an empty string when the
    // header is not there.
    static std::string Bearer(const HttpRequest& r) {
        for (const auto& [name, value] : r.headers)
            if (name == "Authorization") return value;
        return {};
    }
    // Registration comes before the token check because a new player has no token yet; the later
    // requests get 401 without a known one. Tests pass this object by std::ref, so that the
    // handler changes the same counters the test reads and not those of a copy.
    HttpResponse operator()(const HttpRequest& r) {
        // Addresses are compared whole. Client gives the server's address with a slash at its end,
        // so a client that joined it carelessly would ask for //v1 and match nothing here.
        if (r.method == "POST" && r.url == "http://lb.test/v1/players") {
            ++players;
            return Answer(201, R"({"id":"p)" + std::to_string(players) + R"(","token":"tok)" +
                                   std::to_string(players) + R"("})");
        }
        // Only the first two registrations give tokens that are known here; a third would be
        // turned away.
        if (Bearer(r) != "Bearer tok1" && Bearer(r) != "Bearer tok2")
            return Answer(401, R"({"error":"who are you"})");
        if (r.method == "PATCH" && r.url == "http://lb.test/v1/players/me") {
            names.push_back(r.body);
            return Answer(200, R"({"id":"p1"})");
        }
        if (r.method == "POST" && r.url == "http://lb.test/v1/runs") {
            // Integer division picks out the class of the status: 202 / 100 is 2, while 429 / 100
            // is 4.
            if (runStatus / 100 == 2) runs.push_back(r.body);
            return Answer(runStatus, runStatus == 202 ? R"({"id":"r9","status":"pending"})"
                                                      : R"({"error":"no"})");
        }
        if (r.method == "GET" &&
            r.url == "http://lb.test/v1/leaderboards/daily/2027-01-03?limit=10")
            return Answer(200, top);
        if (r.method == "GET" &&
            r.url == "http://lb.test/v1/leaderboards/daily/2027-01-03?around=me&limit=1")
            return Answer(200, around);
        return Answer(404, R"({"error":"not found"})");
    }
};

// The log callback holds `this`, so a Client has to stay where it was built. lb is declared after
// http and logged, which it is given to use, and is therefore destroyed before them.
struct Client {
    ScriptedHttpClient http;
    std::vector<std::string> logged;
    std::unique_ptr<LeaderboardClient> lb;
    // The time in seconds that Frame is told. It carries on from one Run to the next, so waits add
    // up across calls.
    double now = 0.0;

    Client(Prefs& prefs, const std::string& queue, bool queueInStore = false) {
        lb = std::make_unique<LeaderboardClient>(
            http, prefs, "http://lb.test/", queue,
            [this](std::string_view line) { logged.emplace_back(line); }, queueInStore);
        lb->SetPlayerName("Bo");
    }
    // `seconds` of game frames at 60 a second.
    void Run(double seconds) {
        // Time passes only by calling Frame, so 120 seconds are some 7200 quick calls and a long
        // back-off costs no real waiting.
        for (const double end = now + seconds; now < end; now += 1.0 / 60.0) lb->Frame(now);
    }
    [[nodiscard]] int Count(const std::string& method, const std::string& url) const {
        int n = 0;
        // The comparison adds 1 or 0. Requests that got no answer are counted too, since sent()
        // lists what was asked and not what succeeded.
        for (const HttpRequest& r : http.sent()) n += r.method == method && r.url == url;
        return n;
    }
};

TEST(Leaderboard, RegistersOnceSetsTheNameAndSendsRunsWithItsToken) {
    TempDir dir;
    auto prefs = MakeMemoryPrefs();
    FakeServer server;
    {
        Client c(*prefs, dir.File("runs-to-send.dat"));
        c.http.SetHandler(std::ref(server));
        // No frame has run yet: registering, naming the player and sending the run all happen
        // within the frames that follow.
        c.lb->Submit("RUN-A");
        c.Run(1.0);
        EXPECT_EQ(server.players, 1);
        EXPECT_EQ(prefs->GetString(kLeaderboardTokenKey), "tok1");
        EXPECT_EQ(server.names, std::vector<std::string>{R"({"name":"Bo"})"});
        EXPECT_EQ(server.runs, std::vector<std::string>{"RUN-A"});
        EXPECT_EQ(c.lb->queued(), 0u);
        for (const HttpRequest& r : c.http.sent())
            if (r.url.ends_with("/v1/runs")) {
                EXPECT_EQ(r.contentType, "application/octet-stream");
            }
        // Nothing more to do: nothing more is sent.
        const std::size_t sent = c.http.sent().size();
        // Thirty seconds are enough for a client that wrongly kept asking to give itself away.
        c.Run(30.0);
        EXPECT_EQ(c.http.sent().size(), sent);
    }
    // The next launch reuses the stored token.
    Client again(*prefs, dir.File("runs-to-send.dat"));
    again.http.SetHandler(std::ref(server));
    again.lb->Submit("RUN-B");
    again.Run(1.0);
    EXPECT_EQ(server.players, 1);
    // This client has its own list of requests, so the zero is for this launch alone, while
    // server.players counts over both.
    EXPECT_EQ(again.Count("POST", "http://lb.test/v1/players"), 0);
    EXPECT_EQ(server.runs, (std::vector<std::string>{"RUN-A", "RUN-B"}));
}

TEST(Leaderboard, ATokenTheServerNoLongerKnowsIsReplacedAndTheRunStillSent) {
    TempDir dir;
    auto prefs = MakeMemoryPrefs();
    // FakeServer accepts only the tokens it gives out, so this one is answered with 401.
    prefs->SetString(kLeaderboardTokenKey, "forgotten");
    FakeServer server;
    Client c(*prefs, dir.File("runs-to-send.dat"));
    c.http.SetHandler(std::ref(server));
    c.lb->Submit("RUN-A");
    // Leaves room for a wait between the refused token and the new registration.
    c.Run(10.0);
    EXPECT_EQ(prefs->GetString(kLeaderboardTokenKey), "tok1");
    EXPECT_EQ(server.runs, std::vector<std::string>{"RUN-A"});
}

TEST(Leaderboard, OfflineRunsWaitInTheFileBackOffAndGoOutAfterARestart) {
    TempDir dir;
    auto prefs = MakeMemoryPrefs();
    FakeServer server;
    {
        Client c(*prefs, dir.File("runs-to-send.dat"));  // no handler: no answer at all
        c.lb->Submit("RUN-A");
        c.lb->Submit("RUN-B");
        c.Run(120.0);
        EXPECT_EQ(c.lb->queued(), 2u);
        // Tried again and again, but waiting longer each time: 2, 4, 8, ... seconds.
        const std::size_t tries = c.http.sent().size();
        // Waits that double from 2 seconds put the tries near 0, 2, 6, 14, 30 and 62 seconds,
        // which makes six; the next, near 126, is past the end. A fixed wait of 2 seconds would
        // make about sixty.
        EXPECT_GE(tries, 4u);
        EXPECT_LE(tries, 8u);
    }
    std::string problem;
    // Read through a queue of its own, so this shows what is in the file and not what the client
    // had in memory.
    EXPECT_EQ(RunQueue::Load(dir.File("runs-to-send.dat"), &problem).runs(),
              (std::vector<std::string>{"RUN-A", "RUN-B"}));
    EXPECT_EQ(problem, "");

    Client back(*prefs, dir.File("runs-to-send.dat"));
    back.http.SetHandler(std::ref(server));
    // Two seconds are enough because the new client does not take over the old one's back-off.
    back.Run(2.0);
    EXPECT_EQ(server.runs, (std::vector<std::string>{"RUN-A", "RUN-B"}));
    EXPECT_EQ(back.lb->queued(), 0u);
    // A run that was taken has to leave the file as well, or the next launch would send it again.
    EXPECT_TRUE(RunQueue::Load(dir.File("runs-to-send.dat"), &problem).runs().empty());
}

// A page keeps no file past its own life: its runs to send wait in the settings store, and the
// next visit sends them.
TEST(Leaderboard, APagesOfflineRunsWaitInTheStoreForItsNextVisit) {
    TempDir dir;
    auto prefs = MakeMemoryPrefs();
    FakeServer server;
    {
        // The path is still given, but with queueInStore set no file may appear there, as checked
        // below.
        Client c(*prefs, dir.File("runs-to-send.dat"), true);
        c.lb->Submit("RUN-A");
        c.Run(10.0);
        EXPECT_EQ(c.lb->queued(), 1u);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("runs-to-send.dat")));
    EXPECT_FALSE(prefs->GetString(kLeaderboardQueueKey).empty());
    std::string problem;
    // InPrefs reads the queue from the settings as Load reads it from a file.
    EXPECT_EQ(RunQueue::InPrefs(*prefs, &problem).runs(), (std::vector<std::string>{"RUN-A"}));

    Client back(*prefs, dir.File("runs-to-send.dat"), true);
    back.http.SetHandler(std::ref(server));
    back.Run(2.0);
    EXPECT_EQ(server.runs, (std::vector<std::string>{"RUN-A"}));
    EXPECT_TRUE(RunQueue::InPrefs(*prefs, &problem).runs().empty());
    EXPECT_EQ(problem, "");
}

TEST(Leaderboard, ADamagedQueueFileKeepsTheRunsBeforeTheDamage) {
    TempDir dir;
    const std::string path = dir.File("runs-to-send.dat");
    struct Case {
        std::string bytes;
        std::vector<std::string> runs;
        const char* problem;
    };
    // The magic is seven bytes, the last of them \x1a.
    const std::string magic("DLSEND\x1a", 7);
    // A run is stored as its length in four bytes, lowest first, and then its bytes: 3 and "abc".
    // The count of 4 has to be given because the zeros would end a plain C string.
    const std::string one = magic + std::string("\x03\0\0\0", 4) + "abc";
    // The second case announces 9 bytes and has 3; the third ends after one byte of a four-byte
    // length. In both the whole run before the damage must survive. The last begins with another
    // file's magic, so nothing in it is read as a run.
    for (const Case& c : std::vector<Case>{
             {one, {"abc"}, ""},
             {one + std::string("\x09\0\0\0", 4) + "cut",
              {"abc"},
              "its last run to send is cut short"},
             {one + "\x01", {"abc"}, "its last run to send is cut short"},
             {"DLDAYS\x1a", {}, "not a queue of runs to send"},
         }) {
        {
            // The inner block closes the stream, so the bytes are flushed before Load opens the
            // file.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << c.bytes;
        }
        std::string problem;
        EXPECT_EQ(RunQueue::Load(path, &problem).runs(), c.runs) << c.problem;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        // Searching for an empty text succeeds in any string, so the check above says nothing for
        // the undamaged case; this one makes sure that it reports no problem.
        EXPECT_EQ(problem.empty(), std::string(c.problem).empty()) << problem;
        // The same bytes kept in a page's settings store.
        auto prefs = MakeMemoryPrefs();
        // The settings hold the queue as Base64 text, since its raw bytes include zeros.
        prefs->SetString(kLeaderboardQueueKey, ToBase64(c.bytes));
        std::string stored;
        EXPECT_EQ(RunQueue::InPrefs(*prefs, &stored).runs(), c.runs) << c.problem;
        EXPECT_NE(stored.find(c.problem), std::string::npos) << stored;
        EXPECT_EQ(stored.empty(), std::string(c.problem).empty()) << stored;
    }
    auto prefs = MakeMemoryPrefs();
    prefs->SetString(kLeaderboardQueueKey, "not base64!");
    std::string problem;
    EXPECT_TRUE(RunQueue::InPrefs(*prefs, &problem).runs().empty());
    EXPECT_NE(problem.find("not a queue of runs to send"), std::string::npos) << problem;
}

TEST(Leaderboard, AQueueThatIsFullLetsItsOldestRunGoAndSaysSo) {
    TempDir dir;
    auto prefs = MakeMemoryPrefs();
    Client c(*prefs, dir.File("runs-to-send.dat"));
    // The loop goes up to and including the limit, so it submits one run more than is kept: RUN-0
    // is the one to go. No frame is run, so Submit by itself has to bring the file up to date.
    for (std::size_t i = 0; i <= kMaxQueuedRuns; ++i) c.lb->Submit("RUN-" + std::to_string(i));
    std::string problem;
    const auto kept = RunQueue::Load(dir.File("runs-to-send.dat"), &problem).runs();
    ASSERT_EQ(kept.size(), kMaxQueuedRuns);
    EXPECT_EQ(kept.front(), "RUN-1");
    EXPECT_EQ(kept.back(), "RUN-" + std::to_string(kMaxQueuedRuns));
    // The whole log is compared, so the line must come once, for the one run dropped.
    EXPECT_EQ(c.logged,
              std::vector<std::string>{
                  "more daily runs wait to be sent than are kept; the oldest is dropped"});
}

TEST(Leaderboard, ARefusedRunIsDroppedWithALineAndABusyOrFailingServerKeepsIt) {
    struct Case {
        int status;
        bool dropped;
    };
    // 202 means the run was taken; the other dropped statuses are refusals that sending again
    // would not change. 429 and the 5xx ones may pass, so the run stays queued.
    for (const Case c : {Case{202, true}, Case{400, true}, Case{409, true}, Case{422, true},
                         Case{413, true}, Case{429, false}, Case{500, false}, Case{503, false}}) {
        TempDir dir;
        auto prefs = MakeMemoryPrefs();
        FakeServer server;
        server.runStatus = c.status;
        Client client(*prefs, dir.File("runs-to-send.dat"));
        client.http.SetHandler(std::ref(server));
        client.lb->Submit("RUN-A");
        client.Run(1.0);
        EXPECT_EQ(client.lb->queued(), c.dropped ? 0u : 1u) << c.status;
        std::string problem;
        // The file has to agree with the queue in memory, or a restart would lose a kept run or
        // send a dropped one again.
        EXPECT_EQ(RunQueue::Load(dir.File("runs-to-send.dat"), &problem).runs().size(),
                  c.dropped ? 0u : 1u)
            << c.status;
        // An accepted run leaves the queue too, but without a line in the log.
        const bool refused = c.dropped && c.status != 202;
        bool said = false;
        for (const std::string& line : client.logged)
            said = said || line.find("refused a daily run (" + std::to_string(c.status)) !=
                               std::string::npos;
        EXPECT_EQ(said, refused) << c.status;
        // A kept run is tried again, after a wait.
        if (!c.dropped) {
            const int tries = client.Count("POST", "http://lb.test/v1/runs");
            EXPECT_EQ(tries, 1) << c.status << ": no retry before the back-off";
            client.Run(3.0);
            // The first try falls within the first second and the next about 2 seconds later.
            // These 3 seconds take in that one, but not a third, which waits about 4 more.
            EXPECT_EQ(client.Count("POST", "http://lb.test/v1/runs"), 2) << c.status;
        }
    }
}

TEST(Leaderboard, ARetryAfterAnswerIsWaitedFor) {
    TempDir dir;
    auto prefs = MakeMemoryPrefs();
    FakeServer server;
    Client c(*prefs, dir.File("runs-to-send.dat"));
    c.http.SetHandler([&](const HttpRequest& r) {
        // The real answer is worked out first, so registration goes on as usual; only the answer
        // to a run is replaced.
        HttpResponse answer = server(r);
        if (r.url.ends_with("/v1/runs")) {
            answer = Answer(429, "{}");
            answer.headers = {{"Retry-After", "30"}};
        }
        return answer;
    });
    c.lb->Submit("RUN-A");
    // Without the header the usual back-off would have tried again after about 2 seconds, so a
    // single try by now shows that the 30 seconds were kept.
    c.Run(29.0);
    EXPECT_EQ(c.Count("POST", "http://lb.test/v1/runs"), 1);
    // Brings the clock to 31 seconds, just past the wait.
    c.Run(2.0);
    EXPECT_EQ(c.Count("POST", "http://lb.test/v1/runs"), 2);
}

TEST(Leaderboard, TheBoardShowsTheTopTenAndThePlayersRankAsPlainText) {
    TempDir dir;
    auto prefs = MakeMemoryPrefs();
    FakeServer server;
    Client c(*prefs, dir.File("runs-to-send.dat"));
    c.http.SetHandler(std::ref(server));
    c.lb->RefreshBoard("2027-01-03");
    c.Run(1.0);
    EXPECT_EQ(c.lb->boardText(), "Today's top 10\n1. Ada  900\n2. Bo  400\nYou: #2  400");
    // An accepted run asks for the board again.
    server.top = R"({"entries":[{"rank":1,"name":"Bo","score":1000,"run":"r9"}]})";
    // Both answers change on the server, and RefreshBoard is not called again: the accepted run
    // alone has to bring the new board.
    server.around = R"({"entries":[{"rank":1,"name":"Bo","score":1000,"run":"r9"}]})";
    c.lb->Submit("RUN-A");
    c.Run(1.0);
    EXPECT_EQ(c.lb->boardText(), "Today's top 10\n1. Bo  1000\nYou: #1  1000");

    struct Case {
        const char* top;
        const char* around;
        const char* text;
    };
    // An empty list of entries gives "No runs yet", while an answer that is not an object with
    // such a list gives no text at all. A broken second answer costs only the player's own line.
    // In the mixed list the bare 7 is skipped, and the entry with wrong types shows zeros and an
    // empty name.
    for (
        const Case k : {
            // Control characters are drawn as '?', markup as the characters it is made of, and
            // a long name is cut.
            Case{R"({"entries":[{"rank":1,"name":"<b>x</b>\u0007\n","score":5}]})", "",
                 "Today's top 10\n1. <b>x</b>??  5"},
            Case{R"({"entries":[{"rank":1,"name":"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA","score":5}]})",
                 "", "Today's top 10\n1. AAAAAAAAAAAAAAAAAAAA  5"},
            Case{R"({"entries":[]})", "{", "Today's top 10\nNo runs yet"},
            // The player's own line among neighbours is found by the player's name.
            Case{
                R"({"entries":[]})",
                R"({"entries":[{"rank":1,"name":"Ada","score":9},{"rank":2,"name":"Bo","score":4}]})",
                "Today's top 10\nNo runs yet\nYou: #2  4"},
            // Wrong types are left out, not trusted.
            Case{R"({"entries":[7,{"rank":"1","name":3,"score":2.5}]})", "",
                 "Today's top 10\n0.   0"},
            Case{"not json", "", ""},
            Case{R"({"entries":{}})", "", ""},
            Case{R"([1,2])", "", ""},
        }) {
        EXPECT_EQ(BoardText(k.top, k.around, "Bo"), k.text) << k.top;
    }
}

TEST(Leaderboard, TheTokenIsLeftOutOfWhatARecordingKeepsOfTheStore) {
    auto prefs = MakeMemoryPrefs();
    prefs->SetString(kLeaderboardTokenKey, "secret");
    prefs->SetInt("BestScore", 3);
    // A recording carries the store's entries, and a recording is sent away with its run, so the
    // token must not be among them.
    const std::vector<PrefEntry> kept = WithoutSecrets(prefs->Dump());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].key, "BestScore");
}

// A whole headless daily session, its server scripted.
struct Session {
    TempDir dir;
    // Shared, so that the test can still read the requests after the game has ended.
    std::shared_ptr<ScriptedHttpClient> http = std::make_shared<ScriptedHttpClient>();

    // `seconds`: 40 plays an attempt to its end; 5 ends before the first starts, so that the
    // ghost is still the one the session began with.
    int Play(std::optional<std::string> server, bool raceLeader = false, double seconds = 40.0) {
        Options o;
        o.headless = true;
        o.dataDir = (std::filesystem::path(DASHLINE_SOURCE_DIR) / "data").string();
        // The save lies in the session's own directory, so calling Play again on one Session is a
        // second launch with the first one's settings and queue.
        o.savePath = dir.File("prefs.db");
        o.saveGiven = true;
        o.daily = true;
        o.dailyDate = "2027-01-03";
        o.autoplay = true;
        o.seconds = seconds;
        o.server = std::move(server);
        o.http = http;
        o.raceLeader = raceLeader;
        const std::atomic<bool> never{false};
        return RunGame(o, never);
    }
};

TEST(Leaderboard, ASessionSendsNothingWithoutAServerAndItsAttemptsWithOne) {
    Session off;
    ASSERT_EQ(off.Play(std::nullopt), 0);
    // With no server set, not even a registration may go out.
    EXPECT_TRUE(off.http->sent().empty());
    EXPECT_FALSE(std::filesystem::exists(off.dir.File("runs-to-send.dat")));

    // Offline: the attempt the session ends in waits in the file; the next session sends it.
    Session on;
    // The connection has no handler yet, so nothing is answered and the run stays queued.
    ASSERT_EQ(on.Play("http://lb.test"), 0);
    std::string problem;
    const auto waiting = RunQueue::Load(on.dir.File("runs-to-send.dat"), &problem).runs();
    ASSERT_EQ(waiting.size(), 1u) << problem;
    // The run must match the version and data of the build under test, so the identity is computed
    // from the same data directory that Play uses.
    const auto run = DecodeDlrun(
        waiting[0], {DASHLINE_VERSION,
                     DataIdentity((std::filesystem::path(DASHLINE_SOURCE_DIR) / "data").string())});
    ASSERT_TRUE(std::holds_alternative<DailyAttempt>(run)) << std::get<std::string>(run);
    EXPECT_EQ(std::get<DailyAttempt>(run).date, "2027-01-03");
    // The settings written into the recording must not include the leaderboard's own, the token
    // among them.
    EXPECT_EQ(std::get<DailyAttempt>(run).recording.find("leaderboard"), std::string::npos);

    FakeServer server;
    // A new connection gives the second launch its own list of requests; the directory, and the
    // run waiting in it, stay the same.
    on.http = std::make_shared<ScriptedHttpClient>();
    on.http->SetHandler(std::ref(server));
    ASSERT_EQ(on.Play("http://lb.test"), 0);
    // Not compared with an exact number, because the second session may send attempts of its own
    // as well.
    ASSERT_FALSE(server.runs.empty());
    // The run that waited goes out first, byte for byte as it was queued.
    EXPECT_EQ(server.runs[0], waiting[0]);
    EXPECT_EQ(server.players, 1);
}

TEST(Leaderboard, ARunToRaceIsAskedForAtOnceAndWhatWentWrongIsSaidAtOnce) {
    TempDir dir;
    auto prefs = MakeMemoryPrefs();
    Client c(*prefs, dir.File("runs-to-send.dat"));  // no answer at all
    c.lb->Submit("RUN-A");
    c.Run(20.0);  // backing off: the next try is seconds away
    std::string bytes, why;
    for (const auto which : {LeaderboardClient::Wanted::Leader, LeaderboardClient::Wanted::Above}) {
        c.lb->FetchRun(which, "2027-01-03");
        // A tenth of a second is about six frames, far less than the back-off still has to go, so
        // an answer by now shows that a fetch does not wait for it.
        c.Run(0.1);
        ASSERT_TRUE(c.lb->TakeFetched(&bytes, &why));
        EXPECT_EQ(bytes, "");
        EXPECT_EQ(why, "no answer from the leaderboard");
        EXPECT_FALSE(c.lb->fetching());
    }
    // Answers to an address given up are dropped: the fetch under way ends, said so.
    FakeServer server;
    c.http.SetHandler(std::ref(server));
    c.lb->FetchRun(LeaderboardClient::Wanted::Leader, "2027-01-03");
    // No frame runs between the fetch and this change, so the fetch is still under way. It has to
    // end with a reason, or whoever waits for it would wait for good.
    c.lb->SetServer("http://other.test");
    ASSERT_TRUE(c.lb->TakeFetched(&bytes, &why));
    EXPECT_EQ(why, "the leaderboard's address changed");
    EXPECT_EQ(prefs->GetString(kLeaderboardTokenKey), "");
    // Marks where the new requests begin, as the list also holds those to the old address.
    const std::size_t before = c.http.sent().size();
    c.Run(1.0);
    // Without a new request the loop below would have nothing to check and would pass.
    ASSERT_GT(c.http.sent().size(), before);
    for (std::size_t i = before; i < c.http.sent().size(); ++i)
        EXPECT_TRUE(c.http.sent()[i].url.starts_with("http://other.test/")) << c.http.sent()[i].url;
}

TEST(Leaderboard, TheLeadersRunIsFetchedByTheIdOnTheBoardAndNothingElse) {
    struct Case {
        int topStatus;
        const char* top;
        int runStatus;
        const char* expect;  // the bytes, or the start of why not
        bool asksForRun;
    };
    // The id goes into the address of the second request, so one holding slashes and dots is
    // refused before anything is asked for. A board that cannot be parsed is reported like an
    // empty one, while a failed status is reported with its address.
    for (const Case c : {
             Case{200, R"({"entries":[{"rank":1,"name":"Ada","score":9,"run":"r_1-a"}]})", 200,
                  "DLRUN-BYTES", true},
             Case{200, R"({"entries":[]})", 200, "the board of 2027-01-03 has no run yet", false},
             Case{200, R"({"entries":[{"run":"../../v1/players"}]})", 200,
                  "the board's leading run has an id that is no id", false},
             Case{200, "{not json", 200, "the board of 2027-01-03 has no run yet", false},
             Case{503, "", 200,
                  "http://lb.test/v1/leaderboards/daily/2027-01-03?limit=1 answered 503", false},
             Case{200, R"({"entries":[{"run":"r_1-a"}]})", 404,
                  "http://lb.test/v1/runs/r_1-a/dlrun answered 404", true},
         }) {
        ScriptedHttpClient http;
        http.SetHandler([&](const HttpRequest& r) {
            if (r.url == "http://lb.test/v1/leaderboards/daily/2027-01-03?limit=1")
                return Answer(c.topStatus, c.top);
            if (r.url == "http://lb.test/v1/runs/r_1-a/dlrun")
                return Answer(c.runStatus, "DLRUN-BYTES");
            return Answer(404, "");
        });
        std::string why;
        const std::string bytes = FetchLeaderRun(
            http, "http://lb.test/", "2027-01-03", [] { return true; }, &why);
        // FetchLeaderRun gives either bytes or a reason, so one expected text serves for both.
        EXPECT_EQ(bytes.empty() ? why : bytes, c.expect) << c.top;
        // The first request is for the board, the second for the run it names.
        EXPECT_EQ(http.sent().size(), c.asksForRun ? 2u : 1u) << c.top;
    }
    // No answer at all.
    ScriptedHttpClient offline;
    std::string why;
    EXPECT_EQ(FetchLeaderRun(
                  offline, "http://lb.test", "2027-01-03", [] { return true; }, &why),
              "");
    // A request without an answer is reported as status 0.
    EXPECT_EQ(why, "http://lb.test/v1/leaderboards/daily/2027-01-03?limit=1 answered 0 (offline)");
}

TEST(Leaderboard, RacingTheLeaderPutsItsRunOnTheTrackAsTheGhost) {
    // A run of the day, as a first session leaves it to send.
    Session first;
    ASSERT_EQ(first.Play("http://lb.test"), 0);
    std::string problem;
    const auto waiting = RunQueue::Load(first.dir.File("runs-to-send.dat"), &problem).runs();
    ASSERT_EQ(waiting.size(), 1u) << problem;

    // Takes the same directory as `first` and empties it, so the run had to be read into `waiting`
    // beforehand. With no earlier save there is no best run of its own to race, and the ghost can
    // come only from the server.
    Session racer;
    racer.http->SetHandler([&](const HttpRequest& r) {
        if (r.url == "http://lb.test/v1/leaderboards/daily/2027-01-03?limit=1")
            return Answer(200, R"({"entries":[{"rank":1,"name":"Ada","score":9,"run":"r1"}]})");
        // The body is the .dlrun itself, the same bytes the first session queued.
        if (r.url == "http://lb.test/v1/runs/r1/dlrun") return Answer(200, waiting[0]);
        return Answer(404, "");
    });
    // The path is static and outlives a session, so it is emptied to be sure that what is found
    // afterwards was set by this one.
    GhostRunner::SetPath({});
    ASSERT_EQ(racer.Play("http://lb.test", true, 5.0), 0);
    EXPECT_FALSE(GhostRunner::path().empty());
    GhostRunner::SetPath({});
    // Without the run the daily run is played alone.
    Session alone;
    // No handler is set, so the leader's run cannot be fetched; the session must still end
    // normally.
    ASSERT_EQ(alone.Play("http://lb.test", true, 5.0), 0);
    EXPECT_TRUE(GhostRunner::path().empty());
}

}  // namespace
}  // namespace dl::app
