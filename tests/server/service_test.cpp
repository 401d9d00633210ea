// The API's rules and its refusals, on SQLite with a scripted verifier and a driven clock.
#include "server/service.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "fake_verifier.hpp"
#include "server/names.hpp"

namespace dl::server {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::FakeRun;

// 2027-01-03 12:00:00 UTC.
constexpr double kNoon = 1798977600.0;

// Sends hand-built requests straight to Service::Handle(), with no network between, and reads the
// JSON that comes back. A submitted run waits in store_ until a test calls VerifyOne(), directly
// or through Drain(), so a test can look at the state before and after the replay. The fixture's
// members are shared by the service and the test: assigning now_ moves the service's time at once,
// while a test that changes limits_ calls Make() before it goes on. Join() gives the token which
// Submit() and Call() then send, and Submit() gives the id which RunInfo() looks up.
class ServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("dlsvc-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        store_ = OpenStore((dir_ / "board.sqlite").string());
        store_->Migrate();
        Make();
    }
    // The service was built on *store_, so it goes first; the store goes before the directory that
    // holds its database file.
    void TearDown() override {
        service_.reset();
        store_.reset();
        fs::remove_all(dir_);
    }
    // Builds a new service over the same store, so players and queued runs stay where they are.
    // The clock is a lambda that reads now_ at each call, not a time taken when the service is
    // made.
    void Make() {
        service_ = std::make_unique<Service>(*store_, verifier_, limits_, [this] { return now_; });
    }

    Response Call(const std::string& method, const std::string& path, const std::string& body = "",
                  const std::string& token = "", std::map<std::string, std::string> query = {},
                  const std::string& remote = "10.0.0.1") {
        // An empty token sends an empty authorization, and a non-empty one gets "Bearer " before
        // it. A test that needs another form of the header has to build its Request itself.
        Request request{method, path,  std::move(query), token.empty() ? "" : "Bearer " + token,
                        body,   remote};
        return service_->Handle(request);
    }
    // A new player's token.
    std::string Join(const std::string& name = "") {
        const Response response =
            Call("POST", "/v1/players", "", "", {}, "10.0.9." + std::to_string(++joined_));
        EXPECT_EQ(response.status, 201);
        const std::string token = json::parse(response.body)["token"];
        if (!name.empty()) {
            EXPECT_EQ(Call("PATCH", "/v1/players/me", json{{"name", name}}.dump(), token).status,
                      200);
        }
        return token;
    }
    // Gives the run's id on a 202 and an empty string on any other answer, so a caller that
    // expects a refusal has no id to follow. A wrong status is reported but does not stop the
    // test.
    std::string Submit(const std::string& token, const std::string& run, int expect = 202) {
        const Response response = Call("POST", "/v1/runs", run, token);
        EXPECT_EQ(response.status, expect) << response.body;
        return response.status == 202 ? json::parse(response.body)["id"].get<std::string>() : "";
    }
    json RunInfo(const std::string& id) { return json::parse(Call("GET", "/v1/runs/" + id).body); }
    // Replays on the test's own thread until VerifyOne() finds nothing more to take. A job that
    // another worker holds under a lease is not waited for.
    void Drain() {
        while (service_->VerifyOne("w")) {
        }
    }

    fs::path dir_;
    std::unique_ptr<Store> store_;
    testing::FakeVerifier verifier_;
    Limits limits_;
    double now_ = kNoon;
    int joined_ = 0;
    std::unique_ptr<Service> service_;
};

// FakeRun() takes the day, the score the run claims, the score its replay gives and the moves.
// Here both scores are 420, so the verdict is an acceptance. The file served at the end must equal
// the submitted one byte for byte.
TEST_F(ServiceTest, ARunIsPendingAtOnceThenPostedOnceItsReplayProvesIt) {
    const std::string token = Join("Ada");
    const std::string id = Submit(token, FakeRun("2027-01-03", 420, 420, "moves-1"));
    EXPECT_EQ(RunInfo(id)["status"], "pending");
    EXPECT_EQ(verifier_.verified, 0) << "nothing is replayed while the client waits";
    Drain();
    const json info = RunInfo(id);
    EXPECT_EQ(info["status"], "accepted");
    EXPECT_EQ(info["score"], 420);
    const json board = json::parse(Call("GET", "/v1/leaderboards/daily/2027-01-03").body);
    ASSERT_EQ(board["entries"].size(), 1u);
    EXPECT_EQ(board["entries"][0],
              (json{{"rank", 1}, {"name", "Ada"}, {"score", 420}, {"run", id}}));
    const Response file = Call("GET", "/v1/runs/" + id + "/dlrun");
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.body, FakeRun("2027-01-03", 420, 420, "moves-1"));
}

// The run claims 3000 and its replay gives 300. The player is told the reason, but the answer has
// no score field, the board stays empty and the run's file is answered with 404.
TEST_F(ServiceTest, AForgedScoreIsRejectedWithTheReplaysWordAndPostsNothing) {
    const std::string token = Join();
    const std::string id = Submit(token, FakeRun("2027-01-03", 3000, 300, "moves-2"));
    Drain();
    const json info = RunInfo(id);
    EXPECT_EQ(info["status"], "rejected");
    EXPECT_EQ(info["reason"], "the replay scores 300, not 3000");
    EXPECT_FALSE(info.contains("score"));
    EXPECT_TRUE(
        json::parse(Call("GET", "/v1/leaderboards/daily/2027-01-03").body)["entries"].empty());
    EXPECT_EQ(Call("GET", "/v1/runs/" + id + "/dlrun").status, 404);
}

TEST_F(ServiceTest, SubmissionsThatCannotCountAreRefusedAtTheDoor) {
    const std::string token = Join();
    struct Case {
        const char* what;
        std::string body;
        int status;
        std::string reason;
    };
    // The clock stands at noon on 2027-01-03, so that is the one day taken here. The last body is
    // one byte over the limit and no run file either: its 413, where the other malformed bodies
    // get 400, shows that size is judged before content.
    const std::vector<Case> cases{
        {"another day's track", FakeRun("2026-12-30", 10, 10, "a"), 422, "not today's"},
        {"tomorrow's track", FakeRun("2027-01-04", 10, 10, "b"), 422, "not today's"},
        {"another game version", FakeRun("2027-01-03", 10, 10, "c", "0.9"), 422,
         "game version 0.9"},
        {"other data", FakeRun("2027-01-03", 10, 10, "d", "1.0", "d0"), 422, "with data d0"},
        {"not a run at all", "GIF89a....", 400, "not a run file"},
        {"nothing", "", 400, "not a run file"},
        {"too large", std::string(limits_.maxBodyBytes + 1, 'x'), 413, "too large"},
    };
    for (const Case& c : cases) {
        const Response response = Call("POST", "/v1/runs", c.body, token);
        EXPECT_EQ(response.status, c.status) << c.what;
        EXPECT_NE(json::parse(response.body)["error"].get<std::string>().find(c.reason),
                  std::string::npos)
            << c.what << ": " << response.body;
    }
    EXPECT_EQ(store_->Pending(), 0);
}

TEST_F(ServiceTest, YesterdaysTrackCountsOnlyWithinTheGracePeriod) {
    const std::string token = Join();
    // kNoon less twelve hours is midnight, when 2027-01-03 begins, and the grace is counted from
    // there. Its end is exclusive: one second before it yesterday's run is queued, at graceSeconds
    // exactly it gets 422. The second run has other moves, since the same ones would be refused as
    // a duplicate.
    now_ = kNoon - 12 * 3600 + limits_.graceSeconds - 1;  // just before the grace ends
    Submit(token, FakeRun("2027-01-02", 10, 10, "late-1"));
    now_ = kNoon - 12 * 3600 + limits_.graceSeconds;
    Submit(token, FakeRun("2027-01-02", 10, 10, "late-2"), 422);
}

TEST_F(ServiceTest, TheSameRecordingCannotBePostedTwiceUnderAnyToken) {
    const std::string mine = Join();
    const std::string thief = Join();
    // The first run is already accepted when its copy arrives, so the duplicate check has to cover
    // finished runs and not just those still in the queue.
    Submit(mine, FakeRun("2027-01-03", 800, 800, "their-moves"));
    Drain();
    // Someone else's run, downloaded and sent again, is known by its input.
    const std::string copy = FakeRun("2027-01-03", 800, 800, "their-moves");
    const Response response = Call("POST", "/v1/runs", copy, thief);
    EXPECT_EQ(response.status, 409);
    EXPECT_FALSE(json::parse(response.body).contains("id")) << "the thief learns nothing";
    EXPECT_EQ(json::parse(Call("GET", "/v1/leaderboards/daily/2027-01-03").body)["entries"].size(),
              1u);
}

TEST_F(ServiceTest, ARunSentAgainByItsPlayerIsToldWhichRunItIs) {
    // The first answer was lost (the server died after it queued the run); the client sends the
    // run again and learns the id to follow.
    const std::string token = Join();
    const std::string run = FakeRun("2027-01-03", 800, 800, "my-moves");
    const std::string id = Submit(token, run);
    const Response again = Call("POST", "/v1/runs", run, token);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(json::parse(again.body)["id"], id) << again.body;
    EXPECT_EQ(json::parse(again.body)["status"], "pending");
    Drain();
    // The answer carries the run's state at the time of asking: pending before Drain(), accepted
    // after it. The run was sent three times and replayed once.
    EXPECT_EQ(json::parse(Call("POST", "/v1/runs", run, token).body)["status"], "accepted");
    EXPECT_EQ(verifier_.verified, 1);
}

TEST_F(ServiceTest, AnIdleWorkerIsWokenWhenARunIsQueued) {
    const std::string token = Join();
    // Queued() is read first and handed to WaitForWork(), which asks whether anything was queued
    // since that reading. A run that arrives between the two calls is therefore noticed and not
    // slept through. A wait of 0.0 seconds just looks and returns.
    const std::uint64_t seen = service_->Queued();
    EXPECT_FALSE(service_->WaitForWork(seen, 0.0)) << "nothing was queued";
    Submit(token, FakeRun("2027-01-03", 5, 5, "first"));
    EXPECT_TRUE(service_->WaitForWork(seen, 0.0)) << "a run queued before the wait counts";
    const std::uint64_t later = service_->Queued();
    // A worker waiting for a long time is woken by the submission, not by its time.
    std::thread player([&] { Submit(token, FakeRun("2027-01-03", 6, 6, "second")); });
    // The other thread may submit before this wait begins or during it, and both must give true.
    // The 600 seconds are only an upper bound: a missed wake-up would show as a test that hangs
    // for minutes.
    EXPECT_TRUE(service_->WaitForWork(later, 600.0));
    player.join();
    // A refused submission queues nothing.
    const std::uint64_t before = service_->Queued();
    Submit(token, FakeRun("2027-01-03", 6, 6, "second"), 409);
    EXPECT_FALSE(service_->WaitForWork(before, 0.0));
}

TEST_F(ServiceTest, ALeaseTakenLateInASecondLastsItsWholeTime) {
    limits_.leaseSeconds = 1;
    Make();
    const std::string id = Submit(Join(), FakeRun("2027-01-03", 70, 70, "late"));
    // The lease runs from 0.99 to 1.99 seconds past noon. Were its start cut down to the whole
    // second, it would end at 1.00, and the second worker asking at 1.5 would get a job that is
    // still being replayed.
    now_ = kNoon + 0.99;
    // Starts as true, so the check for false below holds only if the hook ran and the second
    // worker was turned away.
    bool taken = true;
    verifier_.whileReplaying = [&] {
        verifier_.whileReplaying = nullptr;
        now_ = kNoon + 1.5;  // half a second into the lease
        taken = service_->VerifyOne("other");
    };
    EXPECT_TRUE(service_->VerifyOne("w"));
    EXPECT_FALSE(taken) << "another worker took the job while its lease held";
    EXPECT_EQ(RunInfo(id)["status"], "accepted");
    EXPECT_EQ(store_->Attempts(id), 1);
    // Once the whole second has passed, a job whose worker died is free again.
    const std::string next = Submit(Join(), FakeRun("2027-01-03", 80, 80, "dies"));
    verifier_.whileReplaying = [&] {
        verifier_.whileReplaying = nullptr;
        now_ = kNoon + 3.0;
        taken = service_->VerifyOne("other");
    };
    // This lease runs from 1.99 to 2.99, and the hook moves the clock to 3.0 in the middle of the
    // replay. The second worker then takes the job, which makes two attempts. VerifyOne() still
    // returns true for the first worker, though its lease is gone.
    now_ = kNoon + 1.99;
    EXPECT_TRUE(service_->VerifyOne("w"));
    EXPECT_TRUE(taken);
    EXPECT_EQ(store_->Attempts(next), 2);
}

TEST_F(ServiceTest, TokensThatAreMissingWrongOrHostileAreRefused) {
    const std::string run = FakeRun("2027-01-03", 1, 1, "t");
    for (const std::string& authorization :
         {std::string(), std::string("Bearer "), std::string("Bearer nope"),
          std::string("Basic abc"), std::string("Bearer ' OR '1'='1"),
          std::string("Bearer ") + std::string(4000, 'a')}) {
        // Built by hand, since Call() cannot send another scheme or a bare "Bearer ". Each of
        // these must end in 401 before the run is queued, which the count of pending jobs confirms
        // at the end.
        Request request{"POST", "/v1/runs", {}, authorization, run, "10.0.0.2"};
        EXPECT_EQ(service_->Handle(request).status, 401) << authorization.substr(0, 30);
    }
    Request rename{"PATCH", "/v1/players/me", {}, "Bearer nope", R"({"name":"x"})", "10.0.0.2"};
    EXPECT_EQ(service_->Handle(rename).status, 401);
    EXPECT_EQ(store_->Pending(), 0);
}

TEST_F(ServiceTest, NamesAreCheckedAndBodiesThatAreNotTheRightJsonRefused) {
    const std::string token = Join();
    // Some of these do not parse at all; others are valid JSON of the wrong shape: an array, a
    // number as the name, an object without a name. Both kinds get 400.
    for (const std::string body : {"", "{", "[]", R"({"name":5})", R"({"nom":"x"})", "\x01\x02"}) {
        EXPECT_EQ(Call("PATCH", "/v1/players/me", body, token).status, 400) << body;
    }
    struct Case {
        std::string name;
        bool ok;
    };
    // The length is counted in code points: twenty letters pass and twenty-one do not, while the
    // 38 bytes of the last name are fine. The name with a NUL needs its explicit length, or the
    // string would end at "nul" and be a good name.
    const std::vector<Case> cases{
        {"Ada", true},
        {"Zoë_2-x.y", true},
        {"東京", true},
        {"<script>alert(1)</script>", false},
        {"a\nb", false},
        {"tab\there", false},
        {std::string("nul\0x", 5), false},
        {"bell\x07", false},
        {"\xE2\x80\xAEreversed", false},  // right-to-left override
        {"zero\xE2\x80\x8Bwidth", false},
        {"'; DROP TABLE players;--", false},
        {"\xC0\xAF", false},  // overlong
        {"\xFF", false},
        {" lead", false},
        {"two  spaces", false},
        {"", false},
        {std::string(20, 'a'), true},
        {std::string(21, 'a'), false},
        {"ééééééééééééééééééé", true},  // 19 code points, 38 bytes
    };
    for (const Case& c : cases) {
        // By default dump() throws on invalid UTF-8, so bad bytes are replaced on the way into the
        // request. The raw bytes of names such as "\xFF" thus reach only the direct CheckName()
        // call below, which gives a value for a refused name and none for a good one.
        const Response response = Call(
            "PATCH", "/v1/players/me",
            json{{"name", c.name}}.dump(-1, ' ', false, json::error_handler_t::replace), token);
        EXPECT_EQ(response.status == 200, c.ok) << c.name << " → " << response.body;
        EXPECT_EQ(!CheckName(c.name, limits_.maxNameCodePoints), c.ok) << c.name;
    }
}

TEST_F(ServiceTest, ManySubmissionsFromOnePlayerMeetItsDailyAndRateLimitsAndOthersAreStillServed) {
    limits_.runsPerPlayerPerDay = 5;
    limits_.requestsPerMinutePerToken = 20;
    Make();
    const std::string flood = Join();
    std::map<int, int> statuses;
    std::string retryAfter;
    for (int i = 0; i < 1000; ++i) {
        // The moves differ each time, so no run is refused as a duplicate, and 250 addresses send
        // four requests each, which leaves the token's own limits to do the refusing. Both answer
        // 429: the daily one from the sixth run, the rate from the twenty-first request. That
        // makes 5 queued and 995 refused.
        const Response response =
            Call("POST", "/v1/runs", FakeRun("2027-01-03", i, i, "f" + std::to_string(i)), flood,
                 {}, "10.1.0." + std::to_string(i % 250));
        ++statuses[response.status];
        if (response.status == 429 && retryAfter.empty()) {
            for (const auto& [key, value] : response.headers) {
                if (key == "Retry-After") retryAfter = value;
            }
        }
    }
    EXPECT_EQ(statuses[202], 5);
    EXPECT_EQ(statuses[429], 995);
    EXPECT_FALSE(retryAfter.empty());
    EXPECT_EQ(store_->Pending(), 5);
    // The flood spent only its own budget.
    Submit(Join(), FakeRun("2027-01-03", 7, 7, "someone-else"));
    // And a minute later the token may ask again, but the day's runs are spent.
    now_ += 60;
    Submit(flood, FakeRun("2027-01-03", 1, 1, "f-next"), 429);
}

TEST_F(ServiceTest, OneAddressIsLimitedOnItsOwn) {
    limits_.requestsPerMinutePerAddress = 30;
    Make();
    int limited = 0;
    // The clock stands still, so no budget comes back during the loop: 30 of the 100 requests are
    // answered and 70 refused. The next two checks show that another address has its own budget
    // and that /healthz answers even where it is spent.
    for (int i = 0; i < 100; ++i)
        limited += Call("GET", "/v1/daily", "", "", {}, "10.2.0.1").status == 429;
    EXPECT_EQ(limited, 70);
    EXPECT_EQ(Call("GET", "/v1/daily", "", "", {}, "10.2.0.2").status, 200);
    EXPECT_EQ(Call("GET", "/healthz", "", "", {}, "10.2.0.1").status, 200)
        << "health checks are never limited";
}

TEST_F(ServiceTest, LeaderboardQueriesAreCheckedAndAroundMeFindsThePlayer) {
    std::vector<std::string> tokens;
    // P0 to P6 score 100 to 700, so the board runs from P6 down to P0 and P3, with 400, is fourth.
    // Around a player the limit counts neighbours on each side: a limit of 1 gives P4, P3 and P2.
    for (int i = 0; i < 7; ++i) {
        tokens.push_back(Join("P" + std::to_string(i)));
        Submit(tokens.back(),
               FakeRun("2027-01-03", 100 * (i + 1), 100 * (i + 1), "m" + std::to_string(i)));
    }
    Drain();
    const json top3 = json::parse(
        Call("GET", "/v1/leaderboards/daily/2027-01-03", "", "", {{"limit", "3"}}).body);
    ASSERT_EQ(top3["entries"].size(), 3u);
    EXPECT_EQ(top3["entries"][0]["name"], "P6");
    const json around = json::parse(Call("GET", "/v1/leaderboards/daily/2027-01-03", "", tokens[3],
                                         {{"around", "me"}, {"limit", "1"}})
                                        .body);
    ASSERT_EQ(around["entries"].size(), 3u);
    EXPECT_EQ(around["entries"][1]["name"], "P3");
    EXPECT_EQ(around["entries"][1]["rank"], 4);
    // A limit must be a whole number from 1 to 100. Text that merely begins with a digit, such as
    // "1e3", is refused and not read as 1.
    for (const auto& [key, value] :
         std::vector<std::pair<std::string, std::string>>{{"limit", "0"},
                                                          {"limit", "-1"},
                                                          {"limit", "101"},
                                                          {"limit", "1e3"},
                                                          {"limit", "1; DROP TABLE runs"},
                                                          {"around", "you"}}) {
        EXPECT_EQ(
            Call("GET", "/v1/leaderboards/daily/2027-01-03", "", tokens[0], {{key, value}}).status,
            400)
            << key << "=" << value;
    }
    // A day must exist in the calendar as well as have the right form, so month 13 and 30 February
    // get 400 too. An empty day is also a bad request, not an unknown path.
    for (const std::string day :
         {"2027-13-01", "2027-02-30", "today", "2027-01-03' OR 1=1--", ""}) {
        EXPECT_EQ(Call("GET", "/v1/leaderboards/daily/" + day).status, 400) << day;
    }
    EXPECT_EQ(Call("GET", "/v1/leaderboards/daily/2027-01-03", "", "", {{"around", "me"}}).status,
              401);
    EXPECT_EQ(Call("GET", "/v1/runs/' OR '1'='1").status, 404);
    EXPECT_EQ(Call("DELETE", "/v1/runs").status, 404);
}

TEST_F(ServiceTest, MetricsCountRequestsVerificationsAndTheQueue) {
    const std::string token = Join();
    Submit(token, FakeRun("2027-01-03", 5, 5, "x1"));
    // This run claims 9 and replays to 5, so the two jobs end as one acceptance and one rejection.
    // The line break in the searched text ends the number: "pending 2" alone would also match 20.
    Submit(token, FakeRun("2027-01-03", 9, 5, "x2"));
    std::string text = service_->Metrics();
    EXPECT_NE(text.find("dashline_queue_pending 2\n"), std::string::npos) << text;
    Drain();
    text = Call("GET", "/metrics").body;
    EXPECT_NE(text.find("dashline_verifications_accepted_total 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("dashline_verifications_rejected_total 1\n"), std::string::npos);
    EXPECT_NE(text.find("dashline_queue_pending 0\n"), std::string::npos);
    EXPECT_NE(text.find("# TYPE dashline_requests_total counter"), std::string::npos);
}

}  // namespace
}  // namespace dl::server
