// The embedded store: one SQLite file in WAL mode. One connection serves the whole process behind
// a mutex: the HTTP threads and the verify threads take turns, which is all one file can do anyway.
#include <sqlite3.h>

#include <mutex>
#include <stdexcept>

#include "server/store.hpp"

namespace dl::server {

namespace {

// Owns one prepared statement and finalizes it when the scope ends. Parameters count from 1 and
// columns from 0. It has no reset, so each object serves a single execution: bind, then step. Any
// SQLite error becomes an exception.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        // On failure SQLite leaves `stmt_` null, so the throw leaks nothing although the
        // destructor will not run.
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary string may be bound.
        Check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    Statement& BindBlob(int index, const std::string& bytes) {
        Check(sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    // A plain int would be ambiguous between this overload and the double one, which is why
    // callers write std::int64_t{...}.
    Statement& Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(stmt_, index, value));
        return *this;
    }
    Statement& Bind(int index, double value) {
        Check(sqlite3_bind_double(stmt_, index, value));
        return *this;
    }
    // True while there is a row.
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        // A broken constraint and a lock still held after the busy timeout both end here.
        throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db_));
    }
    // Reads by length and not up to a zero byte, so a run's binary body comes back whole. NULL
    // turns into an empty string; use IsNull where the two must differ.
    [[nodiscard]] std::string Text(int column) const {
        const auto* text = sqlite3_column_blob(stmt_, column);
        return text ? std::string(static_cast<const char*>(text),
                                  static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                    : std::string();
    }
    [[nodiscard]] std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    [[nodiscard]] bool IsNull(int column) const {
        return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
    }

  private:
    void Check(int rc) const {
        if (rc != SQLITE_OK)
            throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Keeps players, runs and the daily boards. Each method that touches the database takes `mutex_`
// once. Transaction, Count and Exec do not take it and rely on the caller, because the mutex is
// not recursive and a second lock on the same thread would hang. A run goes in through AddRun, is
// handed out by Lease and is settled by Finish, which also updates `daily_best` and the two count
// tables that Around uses to work out a rank.
class SqliteStore final : public Store {
  public:
    explicit SqliteStore(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            // SQLite may give out a handle even when opening fails, and it has to be closed. The
            // message belongs to the handle, so it is copied before that.
            const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw std::runtime_error("cannot open " + path + ": " + why);
        }
        // Set before the first statement: if another process holds the file, SQLite retries for up
        // to five seconds before it reports an error.
        sqlite3_busy_timeout(db_, 5000);
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        // SQLite applies this setting per connection, not per file, so it must be made on each
        // open.
        Exec("PRAGMA foreign_keys=ON");
    }
    ~SqliteStore() override { sqlite3_close(db_); }

    // Runs each migration in a transaction of its own together with its version mark, so a failure
    // undoes that migration but keeps the earlier ones. Returns only the versions applied by this
    // call, so a second call returns an empty list.
    std::vector<int> Migrate() override {
        std::lock_guard lock(mutex_);
        Exec("CREATE TABLE IF NOT EXISTS schema_migrations(version INTEGER PRIMARY KEY)");
        std::vector<int> applied;
        for (const Migration& migration : Migrations(false)) {
            Transaction txn(*this);
            // Asked inside the write transaction: of two processes starting together, the second
            // waits and then sees the first one's mark.
            Statement seen(db_, "SELECT 1 FROM schema_migrations WHERE version = ?");
            seen.Bind(1, std::int64_t{migration.version});
            // Leaves through the destructors: the statement is finalized first, then the
            // transaction, with nothing to undo, rolls back.
            if (seen.Step()) continue;
            // Goes through Exec because a migration may hold several statements, and a Statement
            // compiles only the first.
            Exec(migration.sql.c_str());
            Statement mark(db_, "INSERT INTO schema_migrations(version) VALUES(?)");
            mark.Bind(1, std::int64_t{migration.version}).Step();
            txn.Commit();
            applied.push_back(migration.version);
        }
        return applied;
    }

    void AddPlayer(const std::string& id, const std::string& tokenHash, std::int64_t now) override {
        std::lock_guard lock(mutex_);
        Statement insert(db_, "INSERT INTO players(id, token_hash, created_at) VALUES(?, ?, ?)");
        insert.Bind(1, id).Bind(2, tokenHash).Bind(3, now).Step();
    }

    std::optional<Player> PlayerByTokenHash(const std::string& tokenHash) override {
        std::lock_guard lock(mutex_);
        Statement find(db_, "SELECT id, name FROM players WHERE token_hash = ?");
        find.Bind(1, tokenHash);
        if (!find.Step()) return std::nullopt;
        return Player{find.Text(0), find.Text(1)};
    }

    // An unknown id changes no row, and the caller is not told.
    void SetName(const std::string& playerId, const std::string& name) override {
        std::lock_guard lock(mutex_);
        Statement update(db_, "UPDATE players SET name = ? WHERE id = ?");
        update.Bind(1, name).Bind(2, playerId).Step();
    }

    // Counts and inserts in one write transaction, so two submissions cannot both take a player's
    // last place. The limit is tested first: a player who has reached it gets DailyLimit even for
    // a recording sent before. Both refusals return without a commit and roll back.
    Insert AddRun(const NewRun& run, int runsPerPlayerPerDay) override {
        std::lock_guard lock(mutex_);
        Transaction txn(*this);
        // Counts runs of every status, so refused ones use up the day's allowance too.
        Statement count(db_, "SELECT count(*) FROM runs WHERE player_id = ? AND day = ?");
        count.Bind(1, run.playerId).Bind(2, run.day).Step();
        if (count.Int(0) >= runsPerPlayerPerDay) return Insert::DailyLimit;
        // Only a clash of input digests is passed over in silence; any other broken constraint
        // still throws.
        Statement insert(db_,
                         "INSERT INTO runs(id, player_id, day, input_digest, claimed_score, "
                         "submitted_us, body) VALUES(?, ?, ?, ?, ?, ?, ?) "
                         "ON CONFLICT(input_digest) DO NOTHING");
        insert.Bind(1, run.id)
            .Bind(2, run.playerId)
            .Bind(3, run.day)
            .Bind(4, run.inputDigest)
            .Bind(5, run.claimedScore)
            .Bind(6, run.submittedAt)
            .BindBlob(7, run.body)
            .Step();
        // No row changed means that the digest was there already, whichever player sent it.
        if (sqlite3_changes(db_) == 0) return Insert::Duplicate;
        txn.Commit();
        return Insert::Added;
    }

    std::optional<RunStatus> Run(const std::string& runId) override {
        return FindRun("SELECT id, player_id, day, status, reason, score FROM runs WHERE id = ?",
                       runId);
    }

    std::optional<RunStatus> RunByInput(const std::string& inputDigest) override {
        return FindRun(
            "SELECT id, player_id, day, status, reason, score FROM runs WHERE input_digest = ?",
            inputDigest);
    }

    std::optional<std::string> AcceptedBody(const std::string& runId) override {
        std::lock_guard lock(mutex_);
        Statement find(db_, "SELECT body FROM runs WHERE id = ? AND status = 'accepted'");
        find.Bind(1, runId);
        if (!find.Step()) return std::nullopt;
        return find.Text(0);
    }

    // First closes the runs that have used up their attempts, then takes the oldest pending run
    // that nobody holds. A lease ending exactly at `now` counts as over.
    std::optional<Job> Lease(const std::string& owner, double now, int leaseSeconds,
                             int maxAttempts) override {
        std::lock_guard lock(mutex_);
        Transaction txn(*this);
        // Must come before the take, or a run without attempts left would be handed out once more.
        // With a maximum of 3, the third lease is still granted; once it has run out, the next
        // call refuses the run.
        Statement giveUp(
            db_,
            "UPDATE runs SET status = 'rejected', reason = 'the replay did not finish', "
            "lease_owner = NULL WHERE status = 'pending' AND lease_until <= ? AND "
            "attempts >= ?");
        giveUp.Bind(1, now).Bind(2, std::int64_t{maxAttempts}).Step();
        // Counts the attempt when the run is taken, so a worker that dies during the replay has
        // still used one.
        Statement take(db_,
                       "UPDATE runs SET lease_owner = ?, lease_until = ?, attempts = attempts + 1 "
                       "WHERE id = (SELECT id FROM runs WHERE status = 'pending' AND "
                       "lease_until <= ? ORDER BY submitted_us LIMIT 1) "
                       "RETURNING id, body, attempts");
        take.Bind(1, owner).Bind(2, LeaseUntil(now, leaseSeconds)).Bind(3, now);
        std::optional<Job> job;
        if (take.Step()) job = Job{take.Text(0), take.Text(1), static_cast<int>(take.Int(2))};
        // Steps on to the end, since SQLite refuses to commit while a writing statement is
        // unfinished.
        while (take.Step()) {
        }
        txn.Commit();
        return job;
    }

    // Records a verdict and, for an accepted run, the player's best and the counts behind the
    // ranks, all in one transaction so that the board and the counts cannot drift apart.
    bool Finish(const std::string& runId, const std::string& owner,
                const Verdict& verdict) override {
        std::lock_guard lock(mutex_);
        Transaction txn(*this);
        // Takes the verdict only from the worker that holds the run. Once another has leased it,
        // or it has been settled, no row matches and false is returned. The lease's end is not
        // tested, so a late worker still succeeds if nobody took the run meanwhile.
        Statement update(db_,
                         "UPDATE runs SET status = ?, reason = ?, score = ?, lease_owner = NULL "
                         "WHERE id = ? AND status = 'pending' AND lease_owner = ?");
        update.Bind(1, std::string(verdict.accepted ? "accepted" : "rejected"))
            .Bind(2, verdict.reason)
            .Bind(3, verdict.score)
            .Bind(4, runId)
            .Bind(5, owner)
            .Step();
        if (sqlite3_changes(db_) != 1) return false;
        if (verdict.accepted) {
            Statement run(db_, "SELECT day, player_id, submitted_us FROM runs WHERE id = ?");
            run.Bind(1, runId).Step();
            const std::string day = run.Text(0);
            const std::string player = run.Text(1);
            // The time of submission, not of this verdict, so the order in which workers finish
            // does not affect ties.
            const std::int64_t at = run.Int(2);
            Statement old(db_, "SELECT score FROM daily_best WHERE day = ? AND player_id = ?");
            old.Bind(1, day).Bind(2, player);
            const bool had = old.Step();
            const std::int64_t before = had ? old.Int(0) : 0;
            // An equal score changes nothing: the player keeps the earlier entry and its time.
            if (!had || verdict.score > before) {
                Statement best(
                    db_,
                    "INSERT INTO daily_best(day, player_id, score, ord, achieved, run_id) "
                    "VALUES(?, ?, ?, ?, ?, ?) ON CONFLICT(day, player_id) DO UPDATE SET "
                    "score = excluded.score, ord = excluded.ord, achieved = "
                    "excluded.achieved, run_id = excluded.run_id");
                // `ord` is the score negated, so that score, time and player id all sort upwards,
                // best first, and one row comparison covers the three.
                best.Bind(1, day).Bind(2, player).Bind(3, verdict.score).Bind(4, -verdict.score);
                best.Bind(5, at).Bind(6, runId).Step();
                // The old best leaves the counts before the new one enters. Going from 120 to 150
                // takes one from 120 and adds one to 150, so each player is counted once a day.
                if (had) Count(day, before, -1);
                Count(day, verdict.score, 1);
            }
        }
        txn.Commit();
        return true;
    }

    // Ranks are simply places in the sorted list. Ties are broken by time and then by player id,
    // so no two entries share a rank.
    std::vector<Entry> Top(const std::string& day, int limit) override {
        std::lock_guard lock(mutex_);
        Statement top(
            db_,
            "SELECT b.player_id, p.name, b.score, b.run_id FROM daily_best b JOIN players "
            "p ON p.id = b.player_id WHERE b.day = ? ORDER BY b.ord, b.achieved, "
            "b.player_id LIMIT ?");
        top.Bind(1, day).Bind(2, std::int64_t{limit});
        std::vector<Entry> entries;
        while (top.Step()) {
            entries.push_back({static_cast<std::int64_t>(entries.size()) + 1, top.Text(0),
                               top.Text(1), top.Int(2), top.Text(3)});
        }
        return entries;
    }

    // Gives up to `span` entries above the player, the player, and up to `span` below. The
    // player's own rank is computed from the count tables, and the other ranks follow from their
    // distance to it. Empty if the player has no best that day.
    std::vector<Entry> Around(const std::string& day, const std::string& playerId,
                              int span) override {
        std::lock_guard lock(mutex_);
        Statement mine(db_, "SELECT ord, achieved FROM daily_best WHERE day = ? AND player_id = ?");
        mine.Bind(1, day).Bind(2, playerId);
        if (!mine.Step()) return {};
        const std::int64_t ord = mine.Int(0);
        const std::int64_t achieved = mine.Int(1);
        const std::int64_t score = -ord;
        // Splits the better scores in two, so that few rows need summing. If a band were 100 wide,
        // a score of 250 would lie in band 2: the band table covers 300 and up, the score table
        // 251 to 299.
        const std::int64_t band = score / kRankBand;
        Statement bands(db_,
                        "SELECT coalesce(sum(n), 0) FROM daily_bands WHERE day = ? AND band > ?");
        bands.Bind(1, day).Bind(2, band).Step();
        Statement counts(db_,
                         "SELECT coalesce(sum(n), 0) FROM daily_counts WHERE day = ? AND score > ? "
                         "AND score < ?");
        counts.Bind(1, day).Bind(2, score).Bind(3, (band + 1) * kRankBand).Step();
        // Players with the same score who stand ahead by time or, at the same time, by id.
        Statement ties(db_,
                       "SELECT count(*) FROM daily_best WHERE day = ? AND ord = ? AND (achieved, "
                       "player_id) < (?, ?)");
        ties.Bind(1, day).Bind(2, ord).Bind(3, achieved).Bind(4, playerId).Step();
        // With 4 players in higher bands, 2 above in the same band and 1 tie ahead, the rank is 1
        // + 4 + 2 + 1 = 8.
        const std::int64_t rank = 1 + bands.Int(0) + counts.Int(0) + ties.Int(0);
        // Sorted backwards, so that the limit keeps the entries nearest to the player and not the
        // top of the board.
        Statement above(db_,
                        "SELECT b.player_id, p.name, b.score, b.run_id FROM daily_best b JOIN "
                        "players p ON p.id = b.player_id WHERE b.day = ? AND (b.ord, b.achieved, "
                        "b.player_id) < (?, ?, ?) ORDER BY b.ord DESC, b.achieved DESC, "
                        "b.player_id DESC LIMIT ?");
        above.Bind(1, day)
            .Bind(2, ord)
            .Bind(3, achieved)
            .Bind(4, playerId)
            .Bind(5, std::int64_t{span});
        std::vector<Entry> before;
        while (above.Step()) {
            before.push_back({0, above.Text(0), above.Text(1), above.Int(2), above.Text(3)});
        }
        // Turns them round into board order, best first.
        std::vector<Entry> entries(before.rbegin(), before.rend());
        // The comparison includes equality, so the first row is the player's own; hence the limit
        // of `span + 1`.
        Statement rest(db_,
                       "SELECT b.player_id, p.name, b.score, b.run_id FROM daily_best b JOIN "
                       "players p ON p.id = b.player_id WHERE b.day = ? AND (b.ord, b.achieved, "
                       "b.player_id) >= (?, ?, ?) ORDER BY b.ord, b.achieved, b.player_id LIMIT ?");
        rest.Bind(1, day)
            .Bind(2, ord)
            .Bind(3, achieved)
            .Bind(4, playerId)
            .Bind(5, std::int64_t{span + 1});
        while (rest.Step())
            entries.push_back({0, rest.Text(0), rest.Text(1), rest.Int(2), rest.Text(3)});
        // At rank 8 with 3 entries above, numbering starts at 5 and the player gets 8. Near the
        // top fewer rows come back, and the subtraction allows for it.
        std::int64_t first = rank - static_cast<std::int64_t>(before.size());
        for (Entry& entry : entries) entry.rank = first++;
        return entries;
    }

    std::int64_t Pending() override {
        std::lock_guard lock(mutex_);
        Statement count(db_, "SELECT count(*) FROM runs WHERE status = 'pending'");
        count.Step();
        return count.Int(0);
    }

    // Names each worker once, however many runs it holds, and leaves out those whose leases have
    // run out.
    std::vector<std::string> LeaseHolders(double now) override {
        std::lock_guard lock(mutex_);
        Statement find(db_,
                       "SELECT DISTINCT lease_owner FROM runs WHERE status = 'pending' AND "
                       "lease_owner IS NOT NULL AND lease_until > ?");
        find.Bind(1, now);
        std::vector<std::string> holders;
        while (find.Step()) holders.push_back(find.Text(0));
        return holders;
    }

    // Empty, so SharedClock keeps its offset at zero and this machine's clock is used as it is.
    std::optional<double> DatabaseNow() override { return std::nullopt; }

    // An unknown run gives 0, the same as a run with no attempts counted.
    int Attempts(const std::string& runId) override {
        std::lock_guard lock(mutex_);
        Statement find(db_, "SELECT attempts FROM runs WHERE id = ?");
        find.Bind(1, runId);
        return find.Step() ? static_cast<int>(find.Int(0)) : 0;
    }

  private:
    // Expects a query with one parameter and the columns id, player, day, status, reason and
    // score, in that order.
    std::optional<RunStatus> FindRun(const char* sql, const std::string& key) {
        std::lock_guard lock(mutex_);
        Statement find(db_, sql);
        find.Bind(1, key);
        if (!find.Step()) return std::nullopt;
        RunStatus status{find.Text(0), find.Text(1), find.Text(2), find.Text(3), find.Text(4), {}};
        // The score stays empty while the column is NULL, which Int alone would report as 0.
        if (!find.IsNull(5)) status.score = find.Int(5);
        return status;
    }

    // BEGIN IMMEDIATE takes the write lock at once, so a read inside the transaction is the value
    // its write is based on; rolled back unless committed.
    class Transaction {
      public:
        explicit Transaction(SqliteStore& store) : store_(store) { store_.Exec("BEGIN IMMEDIATE"); }
        ~Transaction() {
            // Calls SQLite directly because Exec throws, and a throw from a destructor that runs
            // during another exception would end the process.
            if (!done_) sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        void Commit() {
            store_.Exec("COMMIT");
            // Set only after COMMIT has succeeded; if it throws, the destructor still rolls back.
            done_ = true;
        }

      private:
        SqliteStore& store_;
        bool done_ = false;
    };

    // Keeps the rank index in step: `delta` more bests of `score` on `day`.
    void Count(const std::string& day, std::int64_t score, std::int64_t delta) {
        Statement counts(db_,
                         "INSERT INTO daily_counts(day, score, n) VALUES(?, ?, ?) ON CONFLICT(day, "
                         "score) DO UPDATE SET n = n + excluded.n");
        counts.Bind(1, day).Bind(2, score).Bind(3, delta).Step();
        Statement bands(db_,
                        "INSERT INTO daily_bands(day, band, n) VALUES(?, ?, ?) ON CONFLICT(day, "
                        "band) DO UPDATE SET n = n + excluded.n");
        // Uses the same division as Around, and the two must stay alike or ranks would be wrong. A
        // count that falls to zero keeps its row, which adds nothing to a sum.
        bands.Bind(1, day).Bind(2, score / kRankBand).Bind(3, delta).Step();
    }

    void Exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string why = error ? error : "unknown error";
            // The message is allocated by SQLite and is freed here, after it has been copied.
            sqlite3_free(error);
            throw std::runtime_error("SQLite: " + why);
        }
    }

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path) {
    return std::make_unique<SqliteStore>(path);
}

}  // namespace dl::server
