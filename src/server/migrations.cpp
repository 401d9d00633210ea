#include "server/store.hpp"

namespace dl::server {

// Append only: a released version's text never changes, a new version follows it. `ord` is the
// score negated, so that the leaderboard's order (best first, then who got there first) is one
// ascending key that both databases compare as a row.
std::vector<Migration> Migrations(bool postgres) {
    const std::string blob = postgres ? "BYTEA" : "BLOB";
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
    };
}

std::unique_ptr<Store> OpenStore(const std::string& where) {
    if (where.starts_with("postgresql://") || where.starts_with("postgres://")) {
        return OpenPostgresStore(where);
    }
    return OpenSqliteStore(where);
}

}  // namespace dl::server
