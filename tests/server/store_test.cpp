// The two stores behave alike: each case runs on SQLite and on a PostgreSQL of the tests' own.
#include "server/store.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <thread>

#include "postgres_fixture.hpp"

namespace dl::server {
namespace {

namespace fs = std::filesystem;
using testing::LocalPostgres;

// Calls the Store directly, with plain small numbers as times, so leases run out exactly when a
// test says so and nothing has to wait. SetUp() turns the parameter into where_, the path or
// address that OpenStore() takes, and a test can open a second store on the same data with it. A
// run goes through AddRun(), Lease() and Finish() in that order, and Accepted() does all three for
// tests that only care about the board. Since these calls change what is stored, the order in
// which a test makes them decides ranks and attempts.
class StoreTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (GetParam() == "postgres") {
            std::string why;
            LocalPostgres* server = LocalPostgres::Get(&why);
            // A skip here leaves store_ null and dir_ empty, and the test's body does not run.
            // TearDown() still does, which is why it looks at dir_ before it removes anything.
            if (!server) GTEST_SKIP() << why;
            where_ = server->NewDatabase();
        } else {
            dir_ =
                fs::temp_directory_path() / ("dlstore-" + std::to_string(std::random_device{}()));
            fs::create_directories(dir_);
            where_ = (dir_ / "board.sqlite").string();
        }
        store_ = OpenStore(where_);
        store_->Migrate();
    }
    void TearDown() override {
        store_.reset();
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    void Player(const std::string& id, const std::string& name = "") {
        store_->AddPlayer(id, "hash-" + id, 0);
        if (!name.empty()) store_->SetName(id, name);
    }
    // Queues a run of `player` and has it verified with `score` by worker "w".
    std::string Accepted(const std::string& player, std::int64_t score, std::int64_t at,
                         const std::string& day = "2027-01-03") {
        // The id is made of the player and the time, and the input of the id. Two calls for one
        // player therefore need different times, or the second is a duplicate.
        const std::string id = "run-" + player + "-" + std::to_string(at);
        EXPECT_EQ(store_->AddRun({id, player, day, "input-" + id, score, at, "body-" + id}, 100),
                  Insert::Added);
        // Lease() picks the job itself, so this helper works only while no other run is waiting:
        // an older one would be handed out instead and fail the check on the id.
        const auto job = store_->Lease("w", at, 60, 3);
        EXPECT_TRUE(job && job->runId == id);
        EXPECT_TRUE(store_->Finish(id, "w", Verdict{true, "", score, 0}));
        return id;
    }

    fs::path dir_;
    std::string where_;
    std::unique_ptr<Store> store_;
};

TEST_P(StoreTest, MigratingTwiceAppliesNothingTheSecondTime) {
    // SetUp() has already migrated this database. Migrate() returns what it applied, so a second
    // store on the same data must get an empty list.
    auto again = OpenStore(where_);
    EXPECT_TRUE(again->Migrate().empty());
}

TEST_P(StoreTest, PlayersAreFoundByTheirTokensHashAndNamesAreStoredAsData) {
    const std::string hostile = "Robert'); DROP TABLE players;--";
    Player("p1", hostile);
    const auto found = store_->PlayerByTokenHash("hash-p1");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, "p1");
    EXPECT_EQ(found->name, hostile);
    EXPECT_FALSE(store_->PlayerByTokenHash("' OR '1'='1"));
    EXPECT_FALSE(store_->PlayerByTokenHash("hash-p2"));
}

TEST_P(StoreTest, ARecordingIsQueuedOnceAndADayHoldsOnlySoManyRunsAPlayer) {
    Player("p1");
    Player("p2");
    const std::string body(3000, '\0');  // bodies are bytes, NULs included
    // The last argument is the number of runs a player may have on a day, here two. r1 and r3 fill
    // p1's day, and r2 is refused for its input although another player sends it. r4 is over the
    // limit and leaves nothing behind, so r5 can use the same input on the next day. r1, r3 and r5
    // are pending.
    EXPECT_EQ(store_->AddRun({"r1", "p1", "2027-01-03", "same", 10, 1, body}, 2), Insert::Added);
    EXPECT_EQ(store_->AddRun({"r2", "p2", "2027-01-03", "same", 10, 2, body}, 2),
              Insert::Duplicate);
    EXPECT_EQ(store_->AddRun({"r3", "p1", "2027-01-03", "other", 10, 3, body}, 2), Insert::Added);
    EXPECT_EQ(store_->AddRun({"r4", "p1", "2027-01-03", "third", 10, 4, body}, 2),
              Insert::DailyLimit);
    EXPECT_EQ(store_->AddRun({"r5", "p1", "2027-01-04", "third", 10, 5, body}, 2), Insert::Added);
    EXPECT_EQ(store_->Pending(), 3);
    const auto job = store_->Lease("w", 10, 60, 3);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->runId, "r1");
    EXPECT_EQ(job->body, body);
}

TEST_P(StoreTest, ALeaseThatRunsOutGoesBackToTheQueueAndTheOldHolderCannotFinish) {
    Player("p1");
    ASSERT_EQ(store_->AddRun({"r1", "p1", "2027-01-03", "i1", 50, 1, "b"}, 10), Insert::Added);
    // Taken at 100 for 60 seconds, the lease holds at 159 and is over at 160, when the next worker
    // may have the job. From then on Finish() refuses the first holder, so a worker that was only
    // slow cannot post a result beside the new one's.
    ASSERT_TRUE(store_->Lease("dead", 100, 60, 3));
    EXPECT_FALSE(store_->Lease("other", 159, 60, 3)) << "the lease still holds";
    const auto again = store_->Lease("other", 160, 60, 3);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->attempts, 2);
    EXPECT_FALSE(store_->Finish("r1", "dead", Verdict{true, "", 50, 0}));
    EXPECT_TRUE(store_->Finish("r1", "other", Verdict{true, "", 50, 0}));
    EXPECT_FALSE(store_->Finish("r1", "other", Verdict{true, "", 50, 0})) << "finished once only";
    EXPECT_EQ(store_->Run("r1")->status, "accepted");
    EXPECT_EQ(store_->Top("2027-01-03", 10).size(), 1u);
}

TEST_P(StoreTest, AJobWhoseWorkersKeepDyingIsRejectedAfterItsAttempts) {
    Player("p1");
    ASSERT_EQ(store_->AddRun({"r1", "p1", "2027-01-03", "i1", 50, 1, "b"}, 10), Insert::Added);
    // Two attempts are allowed, at 0 and 100, each lease running out unfinished after 60 seconds.
    // The call at 1000 gets no job, and the run is then rejected with a reason and no longer
    // pending, though no worker ever called Finish().
    for (int attempt = 0; attempt < 2; ++attempt)
        ASSERT_TRUE(store_->Lease("w", attempt * 100, 60, 2));
    EXPECT_FALSE(store_->Lease("w", 1000, 60, 2));
    const auto run = store_->Run("r1");
    EXPECT_EQ(run->status, "rejected");
    EXPECT_FALSE(run->reason.empty());
    EXPECT_EQ(store_->Pending(), 0);
}

TEST_P(StoreTest, ARejectedRunPostsNothingAndOnlyAnAcceptedOnesBodyIsServed) {
    Player("p1");
    ASSERT_EQ(store_->AddRun({"r1", "p1", "2027-01-03", "i1", 3000, 1, "b1"}, 10), Insert::Added);
    ASSERT_TRUE(store_->Lease("w", 5, 60, 3));
    // Finish() returns true because the verdict was recorded, not because the run was accepted.
    ASSERT_TRUE(
        store_->Finish("r1", "w", Verdict{false, "the replay scores 300, not 3000", 300, 0}));
    EXPECT_TRUE(store_->Top("2027-01-03", 10).empty());
    EXPECT_FALSE(store_->AcceptedBody("r1"));
    EXPECT_EQ(store_->Run("r1")->reason, "the replay scores 300, not 3000");
    const std::string good = Accepted("p1", 200, 7);
    EXPECT_EQ(store_->AcceptedBody(good), "body-" + good);
}

TEST_P(StoreTest, TheBoardKeepsEachPlayersBestOfTheDayRankedWithTiesToWhoCameFirst) {
    for (const char* id : {"a", "b", "c", "d", "e"}) Player(id, std::string("name-") + id);
    Accepted("a", 500, 1);
    Accepted("b", 900, 2);
    Accepted("c", 500, 3);  // ties a: a was first
    Accepted("d", 100, 4);
    Accepted("a", 300, 5);  // worse than a's best: the board keeps 500
    Accepted("e", 700, 6);
    Accepted("d", 800, 7);               // better: d moves up
    Accepted("e", 50, 8, "2027-01-02");  // another day's board
    const auto top = store_->Top("2027-01-03", 10);
    std::vector<std::pair<std::string, std::int64_t>> seen;
    // Only player and score are compared here. Players a and c both have 500, yet they get ranks 4
    // and 5 and do not share one, as the loop below checks.
    for (const Entry& entry : top) seen.emplace_back(entry.playerId, entry.score);
    const std::vector<std::pair<std::string, std::int64_t>> expected{
        {"b", 900}, {"d", 800}, {"e", 700}, {"a", 500}, {"c", 500}};
    EXPECT_EQ(seen, expected);
    for (std::size_t i = 0; i < top.size(); ++i)
        EXPECT_EQ(top[i].rank, static_cast<std::int64_t>(i) + 1);
    EXPECT_EQ(top[0].name, "name-b");
    EXPECT_EQ(store_->Top("2027-01-03", 2).size(), 2u);

    // The last argument is how many neighbours to give on each side. With 1, a at rank 4 comes
    // between e and c. With 2, b has nobody above, so the list is b and the two below. A player
    // without a run that day gets an empty list.
    const auto around = store_->Around("2027-01-03", "a", 1);
    ASSERT_EQ(around.size(), 3u);
    EXPECT_EQ(around[0].playerId, "e");
    EXPECT_EQ(around[0].rank, 3);
    EXPECT_EQ(around[1].playerId, "a");
    EXPECT_EQ(around[1].rank, 4);
    EXPECT_EQ(around[2].playerId, "c");
    const auto first = store_->Around("2027-01-03", "b", 2);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].rank, 1);
    EXPECT_TRUE(store_->Around("2027-01-03", "nobody", 2).empty());
    EXPECT_EQ(store_->Around("2027-01-02", "e", 5).size(), 1u);
}

TEST_P(StoreTest, EveryPlayersRankAroundThemAgreesWithTheWholeBoard) {
    // Scores across many bands, with ties and improvements, as a day's board would see them.
    std::mt19937 random(7);
    constexpr int kPlayers = 120;
    for (int i = 0; i < kPlayers; ++i) Player("p" + std::to_string(i));
    std::int64_t at = 1;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < kPlayers; ++i) {
            if (random() % 3 == 0) continue;
            // Scores are multiples of 97 from 0 to 3783, just 40 values, so a board of more than
            // 60 players must hold ties. The time goes up with each run, which keeps the ids apart
            // and settles who came first. The fixed seed gives the same runs each time.
            Accepted("p" + std::to_string(i), static_cast<std::int64_t>(random() % 40) * 97, at++);
        }
    }
    const auto board = store_->Top("2027-01-03", 1000);
    ASSERT_GT(board.size(), 60u);
    for (const Entry& entry : board) {
        // With no neighbours asked for, the one entry is the player's own. Its rank must equal the
        // place in the full list from Top(), whose limit of 1000 is well above the 120 players.
        const auto around = store_->Around("2027-01-03", entry.playerId, 0);
        ASSERT_EQ(around.size(), 1u);
        EXPECT_EQ(around[0].rank, entry.rank) << entry.playerId << " at " << entry.score;
        EXPECT_EQ(around[0].score, entry.score);
    }
}

TEST_P(StoreTest, WorkersSharingTheQueueFinishEveryJobOnce) {
    Player("p1");
    constexpr int kRuns = 40;
    for (int i = 0; i < kRuns; ++i) {
        ASSERT_EQ(store_->AddRun({"r" + std::to_string(i), "p1", "2027-01-03",
                                  "i" + std::to_string(i), i, i, "b"},
                                 kRuns),
                  Insert::Added);
    }
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
            auto store = OpenStore(where_);  // as separate processes would
            const std::string name = "w" + std::to_string(w);
            // All workers ask at time 10 with leases until 70, and that time does not move, so no
            // lease runs out and no job is handed out again. A worker finishes what it holds
            // before it asks for more, so once all have stopped, 40 successful finishes mean one
            // for each run.
            while (const auto job = store->Lease(name, 10, 60, 3)) {
                if (store->Finish(job->runId, name, Verdict{true, "", 1, 0})) ++finished;
            }
        });
    }
    for (auto& worker : workers) worker.join();
    EXPECT_EQ(finished, kRuns);
    EXPECT_EQ(store_->Pending(), 0);
}

// SetUp() compares the value with "postgres" and takes any other for SQLite. The value also
// becomes the end of the test's name, where GoogleTest allows only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace dl::server
