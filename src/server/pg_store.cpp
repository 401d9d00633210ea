// The store at scale: PostgreSQL through libpqxx. Any number of serve and verify processes share
// it; a job is leased with FOR UPDATE SKIP LOCKED, so workers never wait on each other's rows. Each
// thread borrows a connection from a small pool (a libpqxx connection serves one thread at a time).
#include <condition_variable>
#include <mutex>
#include <pqxx/pqxx>
#include <stdexcept>

#include "server/store.hpp"

namespace dl::server {

namespace {

// Keeps idle connections between calls. Borrow hands one out inside a Lease, whose destructor
// gives it back. The pool must outlive its leases, which hold a reference to it.
class Pool {
  public:
    explicit Pool(std::string url) : url_(std::move(url)) {}

    class Lease {
      public:
        Lease(Pool& pool, std::unique_ptr<pqxx::connection> connection)
            : pool_(pool), connection_(std::move(connection)) {}
        ~Lease() {
            // A broken connection is dropped; the next borrower opens a fresh one.
            if (connection_ && connection_->is_open()) pool_.Return(std::move(connection_));
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        pqxx::connection& operator*() { return *connection_; }

      private:
        Pool& pool_;
        std::unique_ptr<pqxx::connection> connection_;
    };

    Lease Borrow() {
        std::unique_lock lock(mutex_);
        if (idle_.empty()) {
            // Connecting is slow, so it happens outside the lock and other threads can go on
            // borrowing meanwhile.
            lock.unlock();
            return Lease(*this, std::make_unique<pqxx::connection>(url_));
        }
        auto connection = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(connection));
    }

  private:
    void Return(std::unique_ptr<pqxx::connection> connection) {
        std::lock_guard lock(mutex_);
        // The cap is on idle connections, not open ones: with 16 waiting, the next one returned is
        // closed.
        if (idle_.size() < 16) idle_.push_back(std::move(connection));
    }
    std::string url_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
};

// The columns must come in this order, as Top and Around select them; the rank stays 0 until the
// caller sets it.
Entry ReadEntry(const pqxx::row& row) {
    return {0, row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<std::int64_t>(),
            row[3].as<std::string>()};
}

// Methods borrow a connection first and open a transaction second, so the transaction ends before
// the connection goes back. One left without commit is rolled back, which the early exits in
// Migrate, AddRun and Finish rely on.
class PostgresStore final : public Store {
  public:
    explicit PostgresStore(std::string url) : pool_(std::move(url)) {
        auto probe = pool_.Borrow();  // fail at start-up, not at the first request
    }

    // Applies missing migrations in list order, each in its own transaction, so after a failure
    // the earlier ones stay and the next start resumes there.
    std::vector<int> Migrate() override {
        auto connection = pool_.Borrow();
        std::vector<int> applied;
        for (const Migration& migration : Migrations(true)) {
            pqxx::work txn(*connection);
            // One migrator at a time, however many processes start together.
            txn.exec("SELECT pg_advisory_xact_lock(8787)");
            txn.exec("CREATE TABLE IF NOT EXISTS schema_migrations(version INTEGER PRIMARY KEY)");
            if (!txn.exec_params("SELECT 1 FROM schema_migrations WHERE version = $1",
                                 migration.version)
                     .empty()) {
                // Leaving without commit rolls back and frees the advisory lock; nothing is lost,
                // since a recorded version means the table already existed.
                continue;
            }
            // exec can send several statements at once, as the migration text needs. The version
            // is recorded in the same transaction, so neither is stored without the other.
            txn.exec(migration.sql);
            txn.exec_params("INSERT INTO schema_migrations(version) VALUES($1)", migration.version);
            txn.commit();
            applied.push_back(migration.version);
        }
        return applied;
    }

    void AddPlayer(const std::string& id, const std::string& tokenHash, std::int64_t now) override {
        auto connection = pool_.Borrow();
        pqxx::work txn(*connection);
        txn.exec_params("INSERT INTO players(id, token_hash, created_at) VALUES($1, $2, $3)", id,
                        tokenHash, now);
        txn.commit();
    }

    std::optional<Player> PlayerByTokenHash(const std::string& tokenHash) override {
        auto connection = pool_.Borrow();
        pqxx::read_transaction txn(*connection);
        const auto rows =
            txn.exec_params("SELECT id, name FROM players WHERE token_hash = $1", tokenHash);
        if (rows.empty()) return std::nullopt;
        return Player{rows[0][0].as<std::string>(), rows[0][1].as<std::string>()};
    }

    void SetName(const std::string& playerId, const std::string& name) override {
        auto connection = pool_.Borrow();
        pqxx::work txn(*connection);
        txn.exec_params("UPDATE players SET name = $1 WHERE id = $2", name, playerId);
        txn.commit();
    }

    // The daily limit is tested before the digest, so a player at the limit gets DailyLimit even
    // for a duplicate.
    Insert AddRun(const NewRun& run, int runsPerPlayerPerDay) override {
        auto connection = pool_.Borrow();
        pqxx::work txn(*connection);
        // The player's row is the lock that keeps two submissions from both passing the count.
        txn.exec_params("SELECT 1 FROM players WHERE id = $1 FOR UPDATE", run.playerId);
        // Counted after the lock, so under PostgreSQL's default isolation it sees what the
        // previous holder committed. Rejected runs count too. With a limit of 100, a player with
        // 99 runs passes and one with 100 is refused.
        const auto count = txn.exec_params1(
            "SELECT count(*) FROM runs WHERE player_id = $1 AND day = $2", run.playerId, run.day);
        if (count[0].as<std::int64_t>() >= runsPerPlayerPerDay) return Insert::DailyLimit;
        const auto added = txn.exec_params(
            "INSERT INTO runs(id, player_id, day, input_digest, claimed_score, submitted_us, body) "
            "VALUES($1, $2, $3, $4, $5, $6, $7) ON CONFLICT(input_digest) DO NOTHING",
            run.id, run.playerId, run.day, run.inputDigest, run.claimedScore, run.submittedAt,
            pqxx::binarystring(run.body));
        if (added.affected_rows() == 0) return Insert::Duplicate;
        txn.commit();
        return Insert::Added;
    }

    std::optional<RunStatus> Run(const std::string& runId) override {
        return FindRun("SELECT id, player_id, day, status, reason, score FROM runs WHERE id = $1",
                       runId);
    }

    std::optional<RunStatus> RunByInput(const std::string& inputDigest) override {
        return FindRun(
            "SELECT id, player_id, day, status, reason, score FROM runs WHERE input_digest = $1",
            inputDigest);
    }

    std::optional<std::string> AcceptedBody(const std::string& runId) override {
        auto connection = pool_.Borrow();
        pqxx::read_transaction txn(*connection);
        const auto rows =
            txn.exec_params("SELECT body FROM runs WHERE id = $1 AND status = 'accepted'", runId);
        if (rows.empty()) return std::nullopt;
        return pqxx::binarystring(rows[0][0]).str();
    }

    // First retires jobs that have used up their attempts, then leases the oldest waiting one. A
    // leased job stays pending and is hidden only by its lease_until, so a dead worker's job comes
    // back by itself once that time passes.
    std::optional<Job> Lease(const std::string& owner, double now, int leaseSeconds,
                             int maxAttempts) override {
        auto connection = pool_.Borrow();
        pqxx::work txn(*connection);
        // Attempts go up when a job is leased, so a crash counts. With maxAttempts 3, a job whose
        // third lease runs out is rejected here.
        txn.exec_params(
            "UPDATE runs SET status = 'rejected', reason = 'the replay did not finish', "
            "lease_owner = NULL WHERE id IN (SELECT id FROM runs WHERE status = 'pending' AND "
            "lease_until <= $1::double precision AND attempts >= $2 FOR UPDATE SKIP LOCKED)",
            now, maxAttempts);
        // A job not leased before has lease_until 0 and qualifies at once.
        const auto rows = txn.exec_params(
            "UPDATE runs SET lease_owner = $1, lease_until = $2, attempts = attempts + 1 "
            "WHERE id = (SELECT id FROM runs WHERE status = 'pending' AND "
            "lease_until <= $3::double precision ORDER BY submitted_us LIMIT 1 FOR UPDATE SKIP "
            "LOCKED) RETURNING id, body, attempts",
            owner, LeaseUntil(now, leaseSeconds), now);
        // Committed before the empty check, so that rejections from the first step are kept when
        // no job is left.
        txn.commit();
        if (rows.empty()) return std::nullopt;
        return Job{rows[0][0].as<std::string>(), pqxx::binarystring(rows[0][1]).str(),
                   rows[0][2].as<int>()};
    }

    // Stores the verdict, the player's best and the rank counts in one transaction, so they change
    // together or not at all.
    bool Finish(const std::string& runId, const std::string& owner,
                const Verdict& verdict) override {
        auto connection = pool_.Borrow();
        pqxx::work txn(*connection);
        // The owner test keeps a late worker from overwriting the result of the one that took over
        // its job. The lease time is not tested, so a slow worker may still finish while the job
        // is pending in its name.
        const auto updated = txn.exec_params(
            "UPDATE runs SET status = $1, reason = $2, score = $3, lease_owner = NULL "
            "WHERE id = $4 AND status = 'pending' AND lease_owner = $5",
            std::string(verdict.accepted ? "accepted" : "rejected"), verdict.reason, verdict.score,
            runId, owner);
        if (updated.affected_rows() != 1) return false;
        if (verdict.accepted) {
            const auto run = txn.exec_params1(
                "SELECT day, player_id, submitted_us FROM runs WHERE id = $1", runId);
            const auto day = run[0].as<std::string>();
            const auto player = run[1].as<std::string>();
            // The player's row serialises every change to that player's entry, so the counts
            // below move once per change, however many workers finish at once.
            txn.exec_params("SELECT 1 FROM players WHERE id = $1 FOR UPDATE", player);
            const auto old = txn.exec_params(
                "SELECT score FROM daily_best WHERE day = $1 AND player_id = $2", day, player);
            const bool had = !old.empty();
            const std::int64_t before = had ? old[0][0].as<std::int64_t>() : 0;
            // An equal score changes nothing, so the entry already there keeps its run and its
            // time, which breaks ties.
            if (!had || verdict.score > before) {
                txn.exec_params(
                    "INSERT INTO daily_best(day, player_id, score, ord, achieved, run_id) "
                    "VALUES($1, $2, $3, $4, $5, $6) ON CONFLICT(day, player_id) DO UPDATE SET "
                    "score = excluded.score, ord = excluded.ord, achieved = excluded.achieved, "
                    "run_id = excluded.run_id",
                    day, player, verdict.score, -verdict.score, run[2].as<std::int64_t>(), runId);
                // Going from 120 to 150 takes one from the count for 120 and adds one to that for
                // 150. A first entry only adds.
                if (had) Count(txn, day, before, -1);
                Count(txn, day, verdict.score, 1);
            }
        }
        txn.commit();
        return true;
    }

    std::vector<Entry> Top(const std::string& day, int limit) override {
        auto connection = pool_.Borrow();
        pqxx::read_transaction txn(*connection);
        const auto rows = txn.exec_params(
            "SELECT b.player_id, p.name, b.score, b.run_id FROM daily_best b JOIN players p ON "
            "p.id = b.player_id WHERE b.day = $1 ORDER BY b.ord, b.achieved, b.player_id LIMIT $2",
            day, limit);
        std::vector<Entry> entries;
        for (const auto& row : rows) {
            entries.push_back(ReadEntry(row));
            entries.back().rank = static_cast<std::int64_t>(entries.size());
        }
        return entries;
    }

    // Returns up to span entries on each side of the player, or nothing when the player has no
    // best that day. Ties on ord go by achieved, then player_id, so each entry has one place and
    // the queries below agree.
    std::vector<Entry> Around(const std::string& day, const std::string& playerId,
                              int span) override {
        auto connection = pool_.Borrow();
        pqxx::read_transaction txn(*connection);
        const auto mine = txn.exec_params(
            "SELECT ord, achieved FROM daily_best WHERE day = $1 AND player_id = $2", day,
            playerId);
        if (mine.empty()) return {};
        const auto ord = mine[0][0].as<std::int64_t>();
        const auto achieved = mine[0][1].as<std::int64_t>();
        const std::int64_t score = -ord;
        const std::int64_t band = score / kRankBand;
        // Counts the entries ahead from coarse to fine. If kRankBand were 100, a score of 250
        // would be in band 2: first come bands 3 and up, then scores 251 to 299, then entries also
        // at 250 that sort earlier. A sum over no rows is NULL, hence the coalesce.
        const auto ahead = txn.exec_params1(
            "SELECT (SELECT coalesce(sum(n), 0) FROM daily_bands WHERE day = $1 AND band > $2) + "
            "(SELECT coalesce(sum(n), 0) FROM daily_counts WHERE day = $1 AND score > $3 AND "
            "score < $4) + (SELECT count(*) FROM daily_best WHERE day = $1 AND ord = $5 AND "
            "(achieved, player_id) < ($6, $7))",
            day, band, score, (band + 1) * kRankBand, ord, achieved, playerId);
        const std::int64_t rank = ahead[0].as<std::int64_t>() + 1;
        // Sorted backwards so that the limit keeps the entries nearest the player, not the top of
        // the board; the loop below turns them round again.
        const auto above = txn.exec_params(
            "SELECT b.player_id, p.name, b.score, b.run_id FROM daily_best b JOIN players p ON "
            "p.id = b.player_id WHERE b.day = $1 AND (b.ord, b.achieved, b.player_id) < ($2, $3, "
            "$4) ORDER BY b.ord DESC, b.achieved DESC, b.player_id DESC LIMIT $5",
            day, ord, achieved, playerId, span);
        // The comparison includes the player's own row, hence span + 1.
        const auto rest = txn.exec_params(
            "SELECT b.player_id, p.name, b.score, b.run_id FROM daily_best b JOIN players p ON "
            "p.id = b.player_id WHERE b.day = $1 AND (b.ord, b.achieved, b.player_id) >= ($2, "
            "$3, $4) ORDER BY b.ord, b.achieved, b.player_id LIMIT $5",
            day, ord, achieved, playerId, span + 1);
        std::vector<Entry> entries;
        for (auto it = above.rbegin(); it != above.rend(); ++it) entries.push_back(ReadEntry(*it));
        for (const auto& row : rest) entries.push_back(ReadEntry(row));
        // Ranks count up from the first entry shown: a player ranked 7 with two entries above
        // starts the list at 5.
        std::int64_t first = rank - static_cast<std::int64_t>(above.size());
        for (Entry& entry : entries) entry.rank = first++;
        return entries;
    }

    // Includes jobs being replayed right now, since a lease leaves the status pending.
    std::int64_t Pending() override {
        auto connection = pool_.Borrow();
        pqxx::read_transaction txn(*connection);
        return txn.exec1("SELECT count(*) FROM runs WHERE status = 'pending'")[0]
            .as<std::int64_t>();
    }

    // An expired lease keeps its owner until the job is leased again or decided, so the time test
    // is needed to leave it out.
    std::vector<std::string> LeaseHolders(double now) override {
        auto connection = pool_.Borrow();
        pqxx::read_transaction txn(*connection);
        const auto rows = txn.exec_params(
            "SELECT DISTINCT lease_owner FROM runs WHERE status = 'pending' AND lease_owner IS NOT "
            "NULL AND lease_until > $1::double precision",
            now);
        std::vector<std::string> holders;
        for (const auto& row : rows) holders.push_back(row[0].as<std::string>());
        return holders;
    }

    std::optional<double> DatabaseNow() override {
        auto connection = pool_.Borrow();
        pqxx::nontransaction txn(*connection);
        return txn.exec1("SELECT extract(epoch FROM clock_timestamp())::double precision")[0]
            .as<double>();
    }

    int Attempts(const std::string& runId) override {
        auto connection = pool_.Borrow();
        pqxx::read_transaction txn(*connection);
        const auto rows = txn.exec_params("SELECT attempts FROM runs WHERE id = $1", runId);
        return rows.empty() ? 0 : rows[0][0].as<int>();
    }

  private:
    // Shared by Run and RunByInput, whose queries must select the same six columns in this order,
    // since they are read by position.
    std::optional<RunStatus> FindRun(const char* sql, const std::string& key) {
        auto connection = pool_.Borrow();
        pqxx::read_transaction txn(*connection);
        const auto rows = txn.exec_params(sql, key);
        if (rows.empty()) return std::nullopt;
        const auto& row = rows[0];
        RunStatus status{row[0].as<std::string>(), row[1].as<std::string>(),
                         row[2].as<std::string>(), row[3].as<std::string>(),
                         row[4].as<std::string>(), {}};
        // The score is NULL until a verdict is stored, and stays so for a run that Lease rejected,
        // so it is left empty here.
        if (!row[5].is_null()) status.score = row[5].as<std::int64_t>();
        return status;
    }

    // Keeps the rank index in step: `delta` more bests of `score` on `day`.
    static void Count(pqxx::work& txn, const std::string& day, std::int64_t score,
                      std::int64_t delta) {
        // The first best at a score inserts the row and later changes add to it; a row that falls
        // to 0 stays and adds nothing to the sums.
        txn.exec_params(
            "INSERT INTO daily_counts(day, score, n) VALUES($1, $2, $3) ON CONFLICT(day, score) "
            "DO UPDATE SET n = daily_counts.n + excluded.n",
            day, score, delta);
        // The division must match the one in Around and in migration 2, or ranks would skip or
        // double entries.
        txn.exec_params(
            "INSERT INTO daily_bands(day, band, n) VALUES($1, $2, $3) ON CONFLICT(day, band) DO "
            "UPDATE SET n = daily_bands.n + excluded.n",
            day, score / kRankBand, delta);
    }

    Pool pool_;
};

}  // namespace

std::unique_ptr<Store> OpenPostgresStore(const std::string& url) {
    return std::make_unique<PostgresStore>(url);
}

}  // namespace dl::server
