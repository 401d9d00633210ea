#pragma once
// The service's database: players, submitted runs (the verification queue) and each day's best
// run per player. One interface over SQLite (one file, the default) and PostgreSQL (at scale);
// both take the same migrations. Every statement is prepared: what clients send is bound as data.
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/verifier.hpp"

namespace dl::server {

struct Player {
    std::string id;
    std::string name;
};

struct NewRun {
    std::string id;
    std::string playerId;
    std::string day;
    std::string inputDigest;
    std::int64_t claimedScore = 0;
    std::int64_t submittedAt = 0;  // unix seconds
    std::string body;
};

struct RunStatus {
    std::string id;
    std::string playerId;
    std::string day;
    std::string status;  // pending, accepted, rejected
    std::string reason;
    std::optional<std::int64_t> score;
};

struct Job {
    std::string runId;
    std::string body;
    int attempts = 0;
};

struct Entry {
    std::int64_t rank = 0;
    std::string playerId;
    std::string name;
    std::int64_t score = 0;
    std::string runId;
};

enum class Insert { Added, Duplicate, DailyLimit };

class Store {
  public:
    virtual ~Store() = default;
    // Brings the schema to the newest version; returns the versions applied.
    virtual std::vector<int> Migrate() = 0;
    virtual void AddPlayer(const std::string& id, const std::string& tokenHash,
                           std::int64_t now) = 0;
    [[nodiscard]] virtual std::optional<Player> PlayerByTokenHash(const std::string& tokenHash) = 0;
    virtual void SetName(const std::string& playerId, const std::string& name) = 0;
    // Queues a run unless its input was posted before, or the player has used the day's runs.
    virtual Insert AddRun(const NewRun& run, int runsPerPlayerPerDay) = 0;
    [[nodiscard]] virtual std::optional<RunStatus> Run(const std::string& runId) = 0;
    // The run posted with this input, whoever posted it.
    [[nodiscard]] virtual std::optional<RunStatus> RunByInput(const std::string& inputDigest) = 0;
    [[nodiscard]] virtual std::optional<std::string> AcceptedBody(const std::string& runId) = 0;
    // Leases the oldest pending job whose lease is free or ran out, for at least `leaseSeconds`
    // from `now` (unix seconds with their fraction: a lease taken late in a second still lasts
    // its whole time); a job leased `maxAttempts` times already is rejected instead.
    [[nodiscard]] virtual std::optional<Job> Lease(const std::string& owner, double now,
                                                   int leaseSeconds, int maxAttempts) = 0;
    // Records the verdict if `owner` still holds the lease; an accepted run becomes the player's
    // entry for its day if it beats the one there, in the same transaction. False when the lease
    // was lost (another worker has the job now).
    virtual bool Finish(const std::string& runId, const std::string& owner,
                        const Verdict& verdict) = 0;
    [[nodiscard]] virtual std::vector<Entry> Top(const std::string& day, int limit) = 0;
    // The player's entry with up to `span` entries either side; empty when the player has none.
    [[nodiscard]] virtual std::vector<Entry> Around(const std::string& day,
                                                    const std::string& playerId, int span) = 0;
    [[nodiscard]] virtual std::int64_t Pending() = 0;
    // The workers holding a pending job's lease at `now`, each once.
    [[nodiscard]] virtual std::vector<std::string> LeaseHolders(double now) = 0;
    // The database's own clock (unix seconds), the one every process sharing it agrees on;
    // empty for SQLite, which only processes on one machine share.
    [[nodiscard]] virtual std::optional<double> DatabaseNow() = 0;
    // How many times a run was leased (0 for no such run): how often its workers started on it.
    [[nodiscard]] virtual int Attempts(const std::string& runId) = 0;
};

// "postgresql://…" or "postgres://…" opens PostgreSQL; anything else is a SQLite file's path.
[[nodiscard]] std::unique_ptr<Store> OpenStore(const std::string& where);
[[nodiscard]] std::unique_ptr<Store> OpenSqliteStore(const std::string& path);
[[nodiscard]] std::unique_ptr<Store> OpenPostgresStore(const std::string& url);

// When a lease taken at `now` runs out: whole seconds (the column's unit), never sooner than
// `leaseSeconds` from now.
[[nodiscard]] inline std::int64_t LeaseUntil(double now, int leaseSeconds) {
    return static_cast<std::int64_t>(std::ceil(now)) + leaseSeconds;
}

// Scores per band of the rank index (see migration 2): a rank sums at most a few hundred bands
// and one band's scores.
inline constexpr std::int64_t kRankBand = 256;

// The schema, one entry per version; `Blob` and `Serial` differ between the two databases.
struct Migration {
    int version;
    std::string sql;
};
[[nodiscard]] std::vector<Migration> Migrations(bool postgres);

}  // namespace dl::server
