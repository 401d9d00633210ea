// Runs the game really played (the bot, on the day's track) and then tampered with as a cheat
// would: each is replayed by the service's own verifier, in its own process, and only an honest
// run posts a score.
#include "server/game_verifier.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>

#include "app/daily.hpp"
#include "app/dlrun.hpp"
#include "played_run.hpp"
#include "server/service.hpp"

namespace dl::server {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Has to stay the same date as kNoon: the service's clock is set from that constant, and a run for
// another day is refused as "not today's".
constexpr const char* kDay = "2027-01-03";
// Noon of that day, UTC.
constexpr double kNoon = 1798977600.0;

// The random suffix keeps test processes running side by side out of each other's directory.
struct Scratch {
    fs::path dir =
        fs::temp_directory_path() / ("dlverify-" + std::to_string(std::random_device{}()));
    Scratch() { fs::create_directories(dir); }
    ~Scratch() { fs::remove_all(dir); }
};

// Decodes against this build's version and data identity. If the bytes are refused, the EXPECT
// records it and std::get then throws, which ends the test.
app::DailyAttempt Decode(const std::string& bytes) {
    auto read =
        app::DecodeDlrun(bytes, {DASHLINE_VERSION, app::DataIdentity(DASHLINE_SOURCE_DIR "/data")});
    EXPECT_TRUE(std::holds_alternative<app::DailyAttempt>(read));
    return std::get<app::DailyAttempt>(read);
}

// One honest run and one scratch directory are shared by the whole suite, while each test gets its
// own store, verifier, service and player. Tests must therefore leave *honest_ unchanged and work
// on copies.
class GameVerifierTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        scratch_ = new Scratch();
        honest_ = new std::string(testing::PlayedRun(scratch_->dir, 3, 0.6f, kDay));
    }
    static void TearDownTestSuite() {
        delete honest_;
        delete scratch_;
    }
    void SetUp() override {
        // The counter gives each test a new database file inside the shared directory, so runs and
        // scores from one test don't show up in the next.
        store_ =
            OpenStore((scratch_->dir / ("board" + std::to_string(++boards_) + ".sqlite")).string());
        store_->Migrate();
        verifier_ = MakeGameVerifier(DASHLINE_SOURCE_DIR "/data", DASHLINE_SERVER_BINARY);
        // The clock is fixed at noon of kDay, which keeps the honest run current whenever the
        // tests are run.
        service_ = std::make_unique<Service>(*store_, *verifier_, limits_, [] { return kNoon; });
        token_ = json::parse(
            service_->Handle({"POST", "/v1/players", {}, "", "", "10.0.0.1"}).body)["token"];
    }
    // An empty token means the player registered in SetUp.
    Response Submit(const std::string& body, const std::string& token = "") {
        return service_->Handle({"POST",
                                 "/v1/runs",
                                 {},
                                 "Bearer " + (token.empty() ? token_ : token),
                                 body,
                                 "10.0.0.1"});
    }
    // Needs a response that carries an id, so call it only after a 202. It works the queue until
    // VerifyOne returns false and then asks for the run's state; a second call finds nothing left
    // to replay and reads the same verdict again.
    json Status(const Response& submitted) {
        const std::string id = json::parse(submitted.body)["id"];
        while (service_->VerifyOne("test")) {
        }
        return json::parse(
            service_->Handle({"GET", "/v1/runs/" + id, {}, "", "", "10.0.0.1"}).body);
    }

    static inline Scratch* scratch_ = nullptr;
    static inline std::string* honest_ = nullptr;
    static inline int boards_ = 0;
    Limits limits_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Verifier> verifier_;
    // Declared after the store and the verifier it was built on, so it is destroyed before them.
    std::unique_ptr<Service> service_;
    std::string token_;
};

TEST_F(GameVerifierTest, AnHonestRunIsReplayedToItsScoreAndPosted) {
    const app::DailyAttempt a = Decode(*honest_);
    // A score of zero would let the equality checks below pass without showing that the replay
    // scored anything.
    ASSERT_GT(a.score, 0);
    const json status = Status(Submit(*honest_));
    EXPECT_EQ(status["status"], "accepted") << status.dump();
    EXPECT_EQ(status["score"], a.score);
    const json board = json::parse(
        service_
            ->Handle({"GET", std::string("/v1/leaderboards/daily/") + kDay, {}, "", "", "10.0.0.1"})
            .body);
    ASSERT_EQ(board["entries"].size(), 1u);
    EXPECT_EQ(board["entries"][0]["score"], a.score);
    const DailyTrack track = verifier_->Track(kDay);
    EXPECT_EQ(track.seed, a.seed) << "the day's seed is the game's";
}

TEST_F(GameVerifierTest, TamperedRunsPostNothingAndSayWhy) {
    // Room for the bomb below to reach the reader (the format's own packing is plain LZ77).
    limits_.maxBodyBytes = 1u << 20;
    // The service is rebuilt to take up the changed limit. The store stays the same, so the token
    // from SetUp still works.
    service_ = std::make_unique<Service>(*store_, *verifier_, limits_, [] { return kNoon; });
    const app::DailyAttempt honest = Decode(*honest_);
    struct Case {
        const char* what;
        std::function<std::string()> make;
        int status;          // at the door
        const char* reason;  // in the refusal or the verdict
    };
    // Takes the honest run by copy, applies one change and encodes it again, so the file itself is
    // well formed and only its content is wrong.
    const auto edited = [&](auto change) {
        app::DailyAttempt a = honest;
        change(a);
        return app::EncodeDlrun(a);
    };
    // A 400 or 422 is given at submission, with the reason in the body. A 202 means the run was
    // queued, and the reason then comes from the verdict after the replay.
    const std::vector<Case> cases{
        {"a forged score", [&] { return edited([](app::DailyAttempt& a) { a.score *= 10; }); }, 202,
         "the replay scores"},
        {"an edited recording (a stroke taken out)",
         [&] {
             return edited([](app::DailyAttempt& a) {
                 // The first swipe's pointer-up goes: the stroke is never made.
                 const auto up = a.recording.find(" up ");
                 // Erasing from the newline before the line up to, but not including, the one
                 // after it removes exactly one line: "a\nb up c\nd" becomes "a\nd".
                 const auto end = a.recording.find('\n', up);
                 const auto start = a.recording.rfind('\n', up);
                 a.recording.erase(start, end - start);
             });
         },
         202, "the replay scores"},
        {"another day's track under today's date",
         [&] { return edited([](app::DailyAttempt& a) { a.seed ^= 1; }); }, 400,
         "not the daily seed of"},
        {"another day's run, played on that day's track",
         [&] { return testing::PlayedRun(scratch_->dir, 4, 0.6f, "2026-12-30"); }, 422,
         "not today's"},
        {"a run that never ends",
         [&] {
             app::DailyAttempt a = Decode(testing::PlayedRun(scratch_->dir, 5, 0.6f, kDay));
             // Only the claimed end time is stretched; the recording stays as it was played.
             a.endedAt = 1e7;
             return app::EncodeDlrun(a);
         },
         202, "longer than"},
        {"a damaged file",
         [&] {
             std::string b = *honest_;
             // Flips a single bit in the middle and leaves the length alone, so the damage can't
             // be noticed by size.
             b[b.size() / 2] ^= 0x40;
             return b;
         },
         400, "damaged"},
        {"a compression bomb",
         [&] {
             return edited([](app::DailyAttempt& a) {
                 // Five megabytes that pack into a few hundred bytes.
                 a.recording = std::string(5u << 20, '#') + "\n" + a.recording;
             });
         },
         400, "more than the"},
        {"another game version",
         [&] { return edited([](app::DailyAttempt& a) { a.gameVersion = "0.0.1"; }); }, 400,
         "0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string body = c.make();
        const Response response = Submit(body);
        // Has to be an ASSERT: Status() below parses an id that a refused submission doesn't have.
        ASSERT_EQ(response.status, c.status) << response.body;
        std::string reason =
            response.status == 202 ? Status(response).value("reason", "") : response.body;
        if (response.status == 202) {
            EXPECT_EQ(Status(response)["status"], "rejected");
        }
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
    // Checked after the whole table, so one tampered run reaching the board from any case fails
    // here.
    EXPECT_TRUE(
        json::parse(
            service_
                ->Handle({"GET", std::string("/v1/leaderboards/daily/") + kDay, {}, "", "", "x"})
                .body)["entries"]
            .empty());
}

// The copy has another player name, an extra first line in its recording and a different sender,
// so its bytes differ from the original. The expected 409 shows that the run is recognised by
// something that survives these changes.
TEST_F(GameVerifierTest, SomeoneElsesRunUnderAnotherNameIsKnownAgain) {
    ASSERT_EQ(Submit(*honest_).status, 202);
    app::DailyAttempt copy = Decode(*honest_);
    copy.playerName = "Thief";
    copy.recording = "# mine now\n" + copy.recording;
    const std::string other = json::parse(
        service_->Handle({"POST", "/v1/players", {}, "", "", "10.0.0.2"}).body)["token"];
    EXPECT_EQ(Submit(app::EncodeDlrun(copy), other).status, 409);
}

TEST_F(GameVerifierTest, AReplayThatRunsPastItsTimeIsStoppedAndRefused) {
    // One millisecond, far less than starting a process and replaying a run takes.
    limits_.verifyWallSeconds = 0.001;
    service_ = std::make_unique<Service>(*store_, *verifier_, limits_, [] { return kNoon; });
    const json status = Status(Submit(*honest_));
    EXPECT_EQ(status["status"], "rejected");
    EXPECT_NE(status.value("reason", "").find("did not finish"), std::string::npos)
        << status.dump();
}

// A replay stopped from outside (the whole service being stopped, which signals every process of
// its unit) or one that cannot start says nothing of the run: the run stays queued, to be replayed
// again once its lease runs out. A replay that crashes is the run's doing and refuses it.
TEST_F(GameVerifierTest, AReplayStoppedFromOutsideLeavesTheRunQueuedAndACrashRefusesIt) {
    struct Case {
        const char* replay;  // what the replay process does, as a shell line; empty: no program
        const char* status;
    };
    const Case cases[] = {
        {"kill -TERM $$", "pending"},  {"kill -INT $$", "pending"},
        {"kill -KILL $$", "pending"},  {"", "pending"},
        {"kill -SEGV $$", "rejected"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replay);
        // With an empty replay line this path is never created, which gives the case of a program
        // that cannot start.
        const fs::path program = scratch_->dir / ("replay" + std::to_string(++index) + ".sh");
        if (*c.replay) {
            // The script reads its whole input before signalling itself, so the sender isn't cut
            // off midway by a closed pipe. "ulimit -c 0" keeps the SEGV case from leaving a core
            // file.
            std::ofstream(program) << "#!/bin/sh\nulimit -c 0\ncat >/dev/null\n"
                                   << c.replay << "\n";
            fs::permissions(program, fs::perms::owner_all);
        }
        auto store =
            OpenStore((scratch_->dir / ("stopped" + std::to_string(index) + ".sqlite")).string());
        store->Migrate();
        auto verifier = MakeGameVerifier(DASHLINE_SOURCE_DIR "/data", program.string());
        double now = kNoon;
        // The clock captures now by reference, so adding to now further down moves the service's
        // time.
        Service service(*store, *verifier, limits_, [&] { return now; });
        const std::string token = json::parse(
            service.Handle({"POST", "/v1/players", {}, "", "", "10.0.0.1"}).body)["token"];
        const Response sent =
            service.Handle({"POST", "/v1/runs", {}, "Bearer " + token, *honest_, "10.0.0.1"});
        ASSERT_EQ(sent.status, 202);
        const std::string id = json::parse(sent.body)["id"];
        // VerifyOne is expected to return true only when a verdict was reached, here the crash;
        // for the stopped replays it returns false although it did take the job.
        const bool stopped = std::string(c.status) == "pending";
        // A worker whose replay could not be run is told to wait before it asks again.
        EXPECT_EQ(service.VerifyOne("w"), !stopped);
        const auto run = store->Run(id);
        EXPECT_EQ(run->status, c.status) << run->reason;
        // False for two reasons: a pending job is still under lease, and a rejected one is no
        // longer queued. Either way the attempt count stays at 1.
        EXPECT_FALSE(service.VerifyOne("w"));
        EXPECT_EQ(store->Attempts(id), 1) << "the job is still leased";
        if (stopped) {
            // One second past the lease. The replay is stopped again, so VerifyOne still returns
            // false, and only the attempt count going from 1 to 2 shows that the job was retaken.
            now += limits_.leaseSeconds + 1;
            EXPECT_FALSE(service.VerifyOne("w"));
            EXPECT_EQ(store->Attempts(id), 2) << "its lease ran out: the job is taken again";
        }
    }
}

}  // namespace
}  // namespace dl::server
