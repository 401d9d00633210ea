#include "server/store.hpp"

namespace dl::server {

// Append only: a released version's text never changes, a new version follows it. `ord` is the
// score negated, so that the leaderboard's order (best first, then who got there first) is one
// ascending key that both databases compare as a row.
std::vector<Migration> Migrations(bool postgres) {
    const std::string blob = postgres ? "BYTEA" : "BLOB";
    const std::string band = std::to_string(kRankBand);
    return {
        {1,
         "CREATE TABLE players("
         " id TEXT PRIMARY KEY,"
         " token_hash TEXT NOT NULL UNIQUE,"
         " name TEXT NOT NULL DEFAULT '',"
         " created_at BIGINT NOT NULL);"
         "CREATE TABLE runs("
         " id TEXT PRIMARY KEY,"
         " player_id TEXT NOT NULL REFERENCES players(id),"
         " day TEXT NOT NULL,"
         " input_digest TEXT NOT NULL UNIQUE,"
         " claimed_score BIGINT NOT NULL,"
         " submitted_us BIGINT NOT NULL,"
         " body " +
             blob +
             " NOT NULL,"
             " status TEXT NOT NULL DEFAULT 'pending',"
             " reason TEXT NOT NULL DEFAULT '',"
             " score BIGINT,"
             " lease_owner TEXT,"
             " lease_until BIGINT NOT NULL DEFAULT 0,"
             " attempts INTEGER NOT NULL DEFAULT 0);"
             "CREATE INDEX runs_queue ON runs(submitted_us) WHERE status = 'pending';"
             "CREATE INDEX runs_player_day ON runs(player_id, day);"
             "CREATE TABLE daily_best("
             " day TEXT NOT NULL,"
             " player_id TEXT NOT NULL REFERENCES players(id),"
             " score BIGINT NOT NULL,"
             " ord BIGINT NOT NULL,"
             " achieved BIGINT NOT NULL,"
             " run_id TEXT NOT NULL,"
             " PRIMARY KEY(day, player_id));"
             "CREATE INDEX daily_best_rank ON daily_best(day, ord, achieved, player_id);"},
        // A player's rank without counting the board: how many bests each score has, and each
        // band of kRankBand scores, kept in step with daily_best by the transaction that changes
        // it.
        {2,
         "CREATE TABLE daily_counts(day TEXT NOT NULL, score BIGINT NOT NULL, n BIGINT NOT NULL,"
         " PRIMARY KEY(day, score));"
         "CREATE TABLE daily_bands(day TEXT NOT NULL, band BIGINT NOT NULL, n BIGINT NOT NULL,"
         " PRIMARY KEY(day, band));"
         "INSERT INTO daily_counts(day, score, n) SELECT day, score, count(*) FROM daily_best"
         " GROUP BY day, score;"
         "INSERT INTO daily_bands(day, band, n) SELECT day, score / " +
             band + ", count(*) FROM daily_best GROUP BY day, score / " + band + ";"},
    };
}

std::unique_ptr<Store> OpenStore(const std::string& where) {
    if (where.starts_with("postgresql://") || where.starts_with("postgres://")) {
        return OpenPostgresStore(where);
    }
    return OpenSqliteStore(where);
}

}  // namespace dl::server
