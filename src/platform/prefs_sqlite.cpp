// The settings store on SQLite.
//
// The file holds one table:
//
//   prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ival INTEGER, fval REAL, sval TEXT)
//
// `type` is the index of the value's alternative in PrefValue (0 int, 1 float, 2 string); only
// the matching value column is set and the other two are NULL. SQLite stores a NaN as NULL, so a
// float row whose fval is NULL reads back as NaN; a negative zero reads back as zero. A file with
// tables of its own and no prefs table, or a prefs table without these columns, is not a store of
// ours. A row that breaks these rules, or that the opener's EntryCheck refuses, is an entry the
// store cannot use: the rest of the store is kept, and that key reads as absent until it is
// written again (see OpenPrefs).
//
// Another process (the prefs command beside a running game) may commit to the file: the cache
// follows at the next Poll, and at the start of every outermost transaction, under its write
// lock, so that a transaction that reads a value and writes a new one never overwrites a newer
// one with a stale copy.
//
// The journal is in WAL mode with synchronous=NORMAL: a commit is in the operating system's hands
// when the write returns, so it survives the process being killed; only a power cut may lose the
// last few commits, never the file. A full sync per commit would be too slow; the key written every
// frame of a record run (the best score) is coalesced on top of that (see prefs.hpp).
#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <type_traits>
#include <utility>

#include "platform/block_recycler.hpp"
#include "platform/excerpt.hpp"
#include "platform/log.hpp"
#include "platform/prefs_cached.hpp"

namespace dl {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ival INTEGER, "
    "fval REAL, sval TEXT)";

constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kColumns{{
    {"key", "TEXT"},
    {"type", "INTEGER"},
    {"ival", "INTEGER"},
    {"fval", "REAL"},
    {"sval", "TEXT"},
}};

// Long enough for another dashline process (the prefs command beside a running game) to finish
// its commit, short enough not to freeze a frame for long.
constexpr int kBusyTimeoutMs = 2000;

struct DbCloser {
    void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

enum class Fault {
    None,
    NotAStore,  // the file is there and readable, but is not a store: it gets moved aside
    Unusable,   // the file cannot be opened or written right now: it is left alone
};

// An entry of the file the store cannot use, and why.
struct BadEntry {
    std::string key;
    std::string why;
};

struct Rows {
    std::vector<PrefEntry> entries;
    std::vector<BadEntry> bad;
};

struct Opened {
    Fault fault = Fault::None;
    std::string reason;
    DbPtr db;
    Rows rows;
    std::string repaired;  // what was mended in the file as it was opened, for the log
    bool locked = false;   // another connection held the file locked for longer than we waited
};

[[nodiscard]] bool MeansNotAStore(int rc) noexcept {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

[[nodiscard]] Opened Failed(Fault fault, std::string reason) {
    Opened o;
    o.fault = fault;
    o.reason = std::move(reason);
    return o;
}

[[nodiscard]] Opened FailedWith(sqlite3* db, int rc) {
    Opened o = Failed(MeansNotAStore(rc) ? Fault::NotAStore : Fault::Unusable,
                      db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    o.locked = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
    return o;
}

[[nodiscard]] int Prepare(sqlite3* db, std::string_view sql, StmtPtr& out) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    out.reset(raw);
    return rc;
}

[[nodiscard]] std::string_view ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (!text) return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))};
}

// Decodes one row of the prefs table, or nothing (with `why`) when the row breaks the table's
// rules.
[[nodiscard]] std::optional<PrefValue> DecodeValue(sqlite3_stmt* row, std::string& why) {
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
        why = "its key is not text";
        return std::nullopt;
    }
    if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
        why = "its type is not a number";
        return std::nullopt;
    }
    switch (sqlite3_column_int64(row, 1)) {
        case 0: {
            if (sqlite3_column_type(row, 2) != SQLITE_INTEGER) {
                why = "an int with no whole number stored";
                return std::nullopt;
            }
            const sqlite3_int64 v = sqlite3_column_int64(row, 2);
            if (v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max()) {
                why = "an int past 32 bits";
                return std::nullopt;
            }
            return PrefValue{static_cast<std::int32_t>(v)};
        }
        case 1: {
            const int t = sqlite3_column_type(row, 3);
            if (t == SQLITE_NULL) return PrefValue{std::numeric_limits<float>::quiet_NaN()};
            if (t != SQLITE_FLOAT && t != SQLITE_INTEGER) {
                why = "a float with no number stored";
                return std::nullopt;
            }
            return PrefValue{static_cast<float>(sqlite3_column_double(row, 3))};
        }
        case 2:
            if (sqlite3_column_type(row, 4) != SQLITE_TEXT) {
                why = "a string with no text stored";
                return std::nullopt;
            }
            return PrefValue{std::string(ColumnText(row, 4))};
        default:
            why = "its type is not 0, 1 or 2";
            return std::nullopt;
    }
}

// Reads every row of the prefs table, sorting out the entries the store cannot use. Returns
// SQLite's code: SQLITE_DONE when the whole table was read.
[[nodiscard]] int ReadRows(sqlite3_stmt* select, const EntryCheck& check, Rows& out) {
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        // The types first: reading a column as text converts it.
        std::string why;
        auto value = DecodeValue(select, why);
        std::string key(ColumnText(select, 0));
        if (value && check) {
            if (auto refused = check(key, *value)) {
                why = std::move(*refused);
                value.reset();
            }
        }
        if (value)
            out.entries.push_back({std::move(key), std::move(*value)});
        else
            out.bad.push_back({std::move(key), std::move(why)});
    }
    sqlite3_reset(select);
    return rc;
}

constexpr const char* kSelectRows = "SELECT key, type, ival, fval, sval FROM prefs ORDER BY key";

// Checks that `db` is a store of ours and reads its entries. `hasTable` is false for a database
// with no tables at all (a new or empty file), which becomes a store once the table is made.
[[nodiscard]] Opened ReadStore(DbPtr db, const EntryCheck& check, bool& hasTable) {
    sqlite3* h = db.get();
    StmtPtr stmt;

    int rc = Prepare(h, "PRAGMA quick_check", stmt);
    if (rc != SQLITE_OK) return FailedWith(h, rc);
    rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return FailedWith(h, rc);
    if (const auto verdict = ColumnText(stmt.get(), 0); verdict != "ok")
        return Failed(Fault::NotAStore, "damaged: " + std::string(verdict));

    rc = Prepare(h, "SELECT name FROM sqlite_master WHERE type = 'table'", stmt);
    if (rc != SQLITE_OK) return FailedWith(h, rc);
    int tables = 0;
    hasTable = false;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        ++tables;
        if (ColumnText(stmt.get(), 0) == "prefs") hasTable = true;
    }
    if (rc != SQLITE_DONE) return FailedWith(h, rc);

    Opened o;
    if (!hasTable) {
        if (tables > 0) return Failed(Fault::NotAStore, "it holds other tables and no prefs table");
        o.db = std::move(db);
        return o;
    }

    // Our five columns, each of its type; a column more does not stop the store being read.
    rc = Prepare(h, "SELECT name, type FROM pragma_table_info('prefs')", stmt);
    if (rc != SQLITE_OK) return FailedWith(h, rc);
    std::size_t found = 0;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        for (const auto& [name, type] : kColumns) {
            if (ColumnText(stmt.get(), 0) == name && ColumnText(stmt.get(), 1) == type) ++found;
        }
    }
    if (rc != SQLITE_DONE) return FailedWith(h, rc);
    if (found != kColumns.size())
        return Failed(Fault::NotAStore, "its prefs table lacks the store's columns");

    rc = Prepare(h, kSelectRows, stmt);
    if (rc != SQLITE_OK) return FailedWith(h, rc);
    rc = ReadRows(stmt.get(), check, o.rows);
    if (rc != SQLITE_DONE) return FailedWith(h, rc);
    o.db = std::move(db);
    return o;
}

// Whether the prefs table keeps one row per key: its key is its primary key, or has a unique
// index of its own. Without that every write adds a row (a table made by hand or by another
// program).
[[nodiscard]] int KeyedTable(sqlite3* h, bool& keyed) {
    StmtPtr stmt;
    int rc = Prepare(h,
                     "SELECT EXISTS(SELECT 1 FROM pragma_index_list('prefs') AS l WHERE "
                     "l.\"unique\" = 1 AND (SELECT count(*) FROM pragma_index_info(l.name)) = 1 "
                     "AND (SELECT name FROM pragma_index_info(l.name)) = 'key')",
                     stmt);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return rc;
    keyed = sqlite3_column_int(stmt.get(), 0) != 0;
    return SQLITE_OK;
}

// Rebuilds a prefs table that is not keyed as the store's own, keeping the latest row written for
// each key; one transaction, so a kill leaves the old table or the new one. `note` says what was
// dropped.
[[nodiscard]] int RepairUnkeyedTable(sqlite3* h, std::string& note) {
    const auto count = [h](const char* sql, sqlite3_int64& n) {
        StmtPtr stmt;
        int rc = Prepare(h, sql, stmt);
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt.get()) == SQLITE_ROW ? SQLITE_OK : SQLITE_ERROR;
        if (rc == SQLITE_OK) n = sqlite3_column_int64(stmt.get(), 0);
        return rc;
    };
    sqlite3_int64 before = 0;
    sqlite3_int64 after = 0;
    int rc = sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    // A row without a type becomes one of type -1: still read as an entry the store cannot use.
    constexpr const char* kRebuild =
        "CREATE TABLE prefs_keyed(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
        "ival INTEGER, fval REAL, sval TEXT); "
        "INSERT INTO prefs_keyed SELECT key, coalesce(type, -1), ival, fval, sval FROM prefs "
        "WHERE rowid IN (SELECT max(rowid) FROM prefs WHERE key IS NOT NULL GROUP BY key); "
        "DROP TABLE prefs; ALTER TABLE prefs_keyed RENAME TO prefs";
    rc = count("SELECT count(*) FROM prefs", before);
    if (rc == SQLITE_OK) rc = sqlite3_exec(h, kRebuild, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = count("SELECT count(*) FROM prefs", after);
    if (rc == SQLITE_OK) rc = sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    }
    note = "its prefs table had no key, so writes added rows: rebuilt it with one row per key (" +
           std::to_string(after) + " kept, " + std::to_string(before - after) +
           " older rows dropped)";
    return SQLITE_OK;
}

// Opens `target` and reads it as a store; with `writable`, also switches it to WAL, makes the
// table of a new file and mends a table without a key.
[[nodiscard]] Opened TryOpen(const std::string& target, int flags, bool writable,
                             const EntryCheck& check, int busyTimeoutMs = kBusyTimeoutMs) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(target.c_str(), &raw, flags, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK) return FailedWith(raw, rc);
    // SQLite quietly falls back to read-only for a write-protected file; our writes would then
    // fail one by one, so say it once here instead.
    if (writable && sqlite3_db_readonly(raw, "main") == 1)
        return Failed(Fault::Unusable, "the file is read-only");
    sqlite3_busy_timeout(raw, busyTimeoutMs);

    bool hasTable = false;
    Opened o = ReadStore(std::move(db), check, hasTable);
    if (o.fault != Fault::None || !writable) return o;

    for (const char* sql : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL"}) {
        if (const int r = sqlite3_exec(raw, sql, nullptr, nullptr, nullptr); r != SQLITE_OK)
            return FailedWith(raw, r);
    }
    if (!hasTable) {
        if (const int r = sqlite3_exec(raw, kCreateTable, nullptr, nullptr, nullptr);
            r != SQLITE_OK)
            return FailedWith(raw, r);
        return o;
    }
    bool keyed = true;
    if (const int r = KeyedTable(raw, keyed); r != SQLITE_OK) return FailedWith(raw, r);
    if (!keyed) {
        if (const int r = RepairUnkeyedTable(raw, o.repaired); r != SQLITE_OK)
            return FailedWith(raw, r);
        // The rows again, one per key now.
        StmtPtr select;
        o.rows = {};
        if (const int r = Prepare(raw, kSelectRows, select); r != SQLITE_OK)
            return FailedWith(raw, r);
        if (const int r = ReadRows(select.get(), check, o.rows); r != SQLITE_DONE)
            return FailedWith(raw, r);
    }
    return o;
}

// An URI that reads the file as it is, without creating the WAL index a read-only directory
// would refuse.
[[nodiscard]] std::string ImmutableUri(const fs::path& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : path.string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xf];
        }
    }
    return uri + "?immutable=1";
}

[[nodiscard]] std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &local);
    return text;
}

[[nodiscard]] bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Renames a file that is not a store to `<name>.corrupt-<timestamp>`. SQLite has usually folded in
// or dropped the file's WAL when it closed it; a WAL or journal still there belongs to the old file
// and goes with it, so that it can never be replayed into the fresh one. Returns the new name, or
// nothing with `error` set.
[[nodiscard]] std::optional<std::string> MoveAside(const fs::path& path, std::string& error) {
    const std::string name = path.string();
    const std::string base = name + ".corrupt-" + Timestamp();
    std::string target = base;
    for (int n = 2; Exists(target) || Exists(target + "-wal"); ++n)
        target = base + "-" + std::to_string(n);

    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    for (const char* side : {"-wal", "-journal"}) {
        if (Exists(name + side)) fs::rename(name + side, target + side, ec);
    }
    // The shared-memory index only describes the WAL; SQLite rebuilds it.
    fs::remove(name + "-shm", ec);
    return target;
}

// SQLite binds a null pointer as NULL, which an empty string_view may carry.
[[nodiscard]] const char* TextOf(std::string_view text) noexcept {
    return text.data() ? text.data() : "";
}

void Apply(Prefs& prefs, const PrefEntry& entry) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int32_t>)
                prefs.SetInt(entry.key, v);
            else if constexpr (std::is_same_v<T, float>)
                prefs.SetFloat(entry.key, v);
            else
                prefs.SetString(entry.key, v);
        },
        entry.value);
}

int StartMemory(void*) { return SQLITE_OK; }
void StopMemory(void*) {}

// SQLite's memory from the block recycler, taken on the first store opened in this process (SQLite
// takes its allocator before it starts; if something started it earlier, it keeps its own).
void UseRecyclingSqliteMemory() {
    static const sqlite3_mem_methods methods{
        recycler::Allocate, recycler::Release, recycler::Resize, recycler::SizeOf,
        recycler::Roundup,  StartMemory,       StopMemory,       nullptr};
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MALLOC, &methods); });
}

// One error line for the entries a store cannot use (the first few of them named).
void LogBadEntries(Log& log, const std::string& name, const std::vector<BadEntry>& bad) {
    if (bad.empty()) return;
    constexpr std::size_t kNamed = 4;
    std::string line = "settings store " + name + ": " + std::to_string(bad.size()) +
                       (bad.size() == 1 ? " entry" : " entries") +
                       " cannot be used and read as the game's defaults until written again: ";
    for (std::size_t i = 0; i < bad.size() && i < kNamed; ++i)
        line += (i ? "; \"" : "\"") + Excerpt(bad[i].key) + "\" (" + bad[i].why + ")";
    if (bad.size() > kNamed) line += "; ...";
    log.Error(line);
}

// The header of the file's WAL index (the first 48 bytes of the "-shm" file every connection maps;
// see SQLite's description of the WAL file format), read where this connection's SQLite maps it
// (the VFS's xShmMap), so that it is good for as long as SQLite's own reads of it. Every commit to
// the file, by any connection, rewrites it and adds one to its change counter (its third word), so
// comparing it with a copy tells, without a system call, whether anyone may have committed.
class WalIndexView {
  public:
    struct Header {
        std::array<std::uint32_t, 12> words{};
        [[nodiscard]] std::uint32_t changes() const noexcept { return words[2]; }
        friend bool operator==(const Header&, const Header&) = default;
    };

    // False when the connection has no WAL index in shared memory, or it is not in the form
    // described above: the store then asks SQLite instead.
    bool Open(sqlite3* db) {
        sqlite3_file* file = nullptr;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
            !file || !file->pMethods || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
            return false;
        void volatile* region = nullptr;
        if (file->pMethods->xShmMap(file, 0, kRegion, 0, &region) != SQLITE_OK || !region)
            return false;
        header_ = static_cast<const volatile std::uint32_t*>(region);
        // The format's version, and an index that has been set up.
        const Header h = Read();
        if (h.words[0] == kVersion && (h.words[3] & 0xffu) != 0) return true;
        header_ = nullptr;
        return false;
    }
    [[nodiscard]] bool open() const noexcept { return header_ != nullptr; }
    // Another process may write it as we read: a torn copy differs from every whole one, which
    // only costs a question to SQLite.
    [[nodiscard]] Header Read() const noexcept {
        Header h;
        for (std::size_t i = 0; i < h.words.size(); ++i) h.words[i] = header_[i];
        return h;
    }

  private:
    static constexpr std::uint32_t kVersion = 3007000;
    static constexpr int kRegion = 32768;  // SQLite's size of a WAL index region
    const volatile std::uint32_t* header_ = nullptr;
};

class SqlitePrefs final : public CachedPrefs {
  public:
    SqlitePrefs(DbPtr db, std::string name, Log& log, const Rows& rows, EntryCheck check)
        : db_(std::move(db)), name_(std::move(name)), log_(log), check_(std::move(check)) {
        for (const auto& e : rows.entries) Apply(*cache_, e);
        for (const auto& b : rows.bad) badKeys_.insert(b.key);
        LogBadEntries(log_, name_, rows.bad);
    }

    // Prepares the statements; false (with the reason) when SQLite refuses them.
    [[nodiscard]] bool PrepareStatements(std::string& reason) {
        // A key written again keeps its row: only the table's page changes, not its key's index
        // too, which halves what a commit writes (the best score, four times a second).
        if (Prepare(db_.get(),
                    "INSERT INTO prefs(key, type, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5) "
                    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, ival = excluded.ival, "
                    "fval = excluded.fval, sval = excluded.sval",
                    upsert_) != SQLITE_OK)
            upsert_.reset();
        const std::pair<StmtPtr*, const char*> all[] = {
            {&dataVersion_, "PRAGMA data_version"},
            {&selectRows_, kSelectRows},
            // Where the key is no table key SQLite knows of: a new row for the old.
            {&upsert_, upsert_ ? nullptr
                               : "INSERT OR REPLACE INTO prefs(key, type, ival, fval, sval) "
                                 "VALUES(?1, ?2, ?3, ?4, ?5)"},
            {&deleteAll_, "DELETE FROM prefs"},
            {&begin_, "BEGIN IMMEDIATE"},
            {&commit_, "COMMIT"},
            {&rollback_, "ROLLBACK"},
            {&savepoint_, "SAVEPOINT nested"},
            {&release_, "RELEASE nested"},
            {&rollbackTo_, "ROLLBACK TO nested"},
        };
        for (const auto& [stmt, sql] : all) {
            if (sql && Prepare(db_.get(), sql, *stmt) != SQLITE_OK) {
                reason = sqlite3_errmsg(db_.get());
                return false;
            }
        }
        // The file as read now; later changes by other connections show as a new version.
        (void)FileChanged();
        if (wal_.Open(db_.get())) seen_ = wal_.Read();
        return true;
    }

    [[nodiscard]] std::string WriteFailure() const override { return writeFailure_; }

    ~SqlitePrefs() override { Flush(); }

    void SetInt(std::string_view key, std::int32_t value) override {
        // The same value again (the best score while the runner is in the air) changes nothing.
        const bool same = cache_->GetInt(key, value == 0 ? 1 : 0) == value;
        if (!HoldBack(key, 0, same)) StoreInt(key, value);
        cache_->SetInt(key, value);
        NotifyWrite(key, PrefValue{value});
    }

    void SetFloat(std::string_view key, float value) override {
        if (!HoldBack(key, 1, false)) StoreFloat(key, value);
        cache_->SetFloat(key, value);
        NotifyWrite(key, PrefValue{value});
    }

    void SetString(std::string_view key, std::string_view value) override {
        if (!HoldBack(key, 2, false)) StoreString(key, value);
        cache_->SetString(key, value);
        NotifyWrite(key, PrefValue{std::string(value)});
    }

    void DeleteAll() override {
        // Nothing held back survives a reset.
        for (Held& h : held_) h.pending = false;
        if (!badKeys_.empty()) KeepCopy();
        if (depth_ == 0) LookForOthers();
        // Deleting nothing commits nothing: no telling our commit from another's here.
        Run(deleteAll_.get(), "delete the settings");
        badKeys_.clear();
        cache_->DeleteAll();
        NotifyWrite({}, PrefValue{std::int32_t{0}});
    }

    void CoalesceWrites(std::string_view key) override {
        if (!FindHeld(key)) held_.push_back({std::string(key)});
    }

    void Flush() override {
        // No clock here: the store may be closing after whatever drives its clock has gone. The
        // next write's interval counts from the last timed commit, which only makes it sooner.
        for (Held& h : held_) {
            if (h.pending) Commit(h, h.lastCommit);
        }
    }

    void Poll() override {
        const double now = Now();
        // Another process's change shows at the next frame where the WAL index can be seen, else
        // within one interval; every write and transaction looks first.
        if (depth_ == 0 && (wal_.open() || now - lastLook_ >= kCoalesceInterval)) {
            lastLook_ = now;
            LookForOthers();
        }
        for (Held& h : held_) {
            if (h.pending && now - h.lastCommit >= kCoalesceInterval) Commit(h, now);
        }
    }

    void Transaction(const std::function<void()>& writes) override {
        // Held-back writes go first, so that the disk never has a transaction without what came
        // before it.
        if (depth_ == 0) Flush();
        Begin();
        // Under the write lock nobody else can commit: what `writes` reads is what the file holds.
        if (depth_ == 1 && !broken_) {
            if (wal_.open()) seen_ = wal_.Read();
            RefreshIfChanged();
            before_ = seen_;
            wrote_ = false;
        }
        // The cache's own transaction puts the cached values back when `writes` throws; Abort
        // does the same on disk.
        try {
            cache_->Transaction(writes);
        } catch (...) {
            Abort();
            throw;
        }
        End();
    }

  private:
    // Reads the file again if another connection may have committed since the last look: when
    // the WAL index moved (then SQLite is asked), or always without a view of it.
    void LookForOthers() {
        if (wal_.open()) {
            const WalIndexView::Header now = wal_.Read();
            if (now == seen_) return;
            // Taken before the question: a commit after it shows as a move at the next look.
            seen_ = now;
        }
        RefreshIfChanged();
    }

    // After a commit of this store that moved the index from `before`: when it moved by one
    // commit, that was this one, and nothing of another's is missed by taking it as seen.
    void TakeOwnCommit(const WalIndexView::Header& before) {
        if (!wal_.open()) return;
        const WalIndexView::Header now = wal_.Read();
        if (now.changes() == before.changes() + 1) seen_ = now;
    }

    // True once when another connection has committed to the file since the last call.
    [[nodiscard]] bool FileChanged() {
        sqlite3_stmt* s = dataVersion_.get();
        const bool read = sqlite3_step(s) == SQLITE_ROW;
        const sqlite3_int64 version = read ? sqlite3_column_int64(s, 0) : version_;
        sqlite3_reset(s);
        if (version == version_) return false;
        version_ = version;
        return true;
    }

    // Reads the file again when another connection changed it. Writes of this store held back
    // in the cache stay: they are newer than what the file holds.
    void RefreshIfChanged() {
        if (!FileChanged()) return;
        Rows rows;
        if (ReadRows(selectRows_.get(), check_, rows) != SQLITE_DONE) return;
        auto fresh = MakeMemoryPrefs();
        for (const auto& e : rows.entries) Apply(*fresh, e);
        for (const Held& h : held_) {
            if (!h.pending) continue;
            for (const auto& e : cache_->Dump()) {
                if (e.key == h.key) Apply(*fresh, e);
            }
        }
        cache_ = std::move(fresh);
        std::vector<BadEntry> newlyBad;
        for (auto& b : rows.bad) {
            if (badKeys_.insert(b.key).second) newlyBad.push_back(std::move(b));
        }
        LogBadEntries(log_, name_, newlyBad);
        NotifyExternalChanges();
    }

    // Before the first write over an entry the store could not use: a copy of the file as it is,
    // so that nothing of what it held is lost. Made from a connection of its own, which reads the
    // file as last committed even inside a transaction of this one.
    void KeepCopy() {
        if (keptCopy_) return;
        keptCopy_ = true;
        std::string target = name_ + ".bad-entry-" + Timestamp();
        for (int n = 2; Exists(target); ++n)
            target = name_ + ".bad-entry-" + Timestamp() + "-" + std::to_string(n);
        sqlite3* rawSource = nullptr;
        sqlite3* rawCopy = nullptr;
        sqlite3_open_v2(name_.c_str(), &rawSource, SQLITE_OPEN_READONLY, nullptr);
        DbPtr source(rawSource);
        sqlite3_open_v2(target.c_str(), &rawCopy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr);
        DbPtr copy(rawCopy);
        int rc = SQLITE_ERROR;
        if (source && copy) {
            sqlite3_busy_timeout(rawSource, kBusyTimeoutMs);
            if (sqlite3_backup* b = sqlite3_backup_init(rawCopy, "main", rawSource, "main")) {
                rc = sqlite3_backup_step(b, -1);
                sqlite3_backup_finish(b);
            }
        }
        if (rc == SQLITE_DONE) {
            log_.Notice("settings store " + name_ + ": kept a copy of it as " + target +
                        " before writing over entries it could not use");
        } else {
            log_.Error("settings store " + name_ + ": could not keep a copy of it as " + target +
                       " (" + (copy ? sqlite3_errmsg(rawCopy) : "cannot be created") +
                       ") before writing over entries it could not use");
        }
    }

    // A coalesced key: when it was last committed, and whether the cache holds a newer value.
    struct Held {
        std::string key;
        double lastCommit = -1e300;
        bool pending = false;
        int type = 0;
    };

    [[nodiscard]] Held* FindHeld(std::string_view key) {
        for (Held& h : held_) {
            if (h.key == key) return &h;
        }
        return nullptr;
    }

    // True when this write of a coalesced key waits in the cache; false when it is to be
    // committed now (any other key, a write inside a transaction, or the interval is over).
    bool HoldBack(std::string_view key, int type, bool same) {
        if (held_.empty()) return false;
        Held* h = FindHeld(key);
        if (!h) return false;
        h->type = type;
        if (depth_ > 0) {
            // Committed with the transaction.
            h->pending = false;
            return false;
        }
        // Nothing new since the last commit: the disk has it. (One waiting is committed as any
        // write is, the interval over, before its write is known to anyone.)
        if (same && !h->pending) return true;
        const double now = Now();
        if (now - h->lastCommit < kCoalesceInterval) {
            h->pending = true;
            return true;
        }
        h->lastCommit = now;
        h->pending = false;
        return false;
    }

    // Commits the cache's value of a held-back key.
    void Commit(Held& h, double now) {
        h.pending = false;
        h.lastCommit = now;
        if (!cache_->HasKey(h.key)) return;
        switch (h.type) {
            case 0:
                StoreInt(h.key, cache_->GetInt(h.key, 0));
                break;
            case 1:
                StoreFloat(h.key, cache_->GetFloat(h.key, 0.0f));
                break;
            default:
                StoreString(h.key, cache_->GetString(h.key, ""));
                break;
        }
    }

    void StoreInt(std::string_view key, std::int32_t value) {
        Store(key, 0, [&](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
    }
    void StoreFloat(std::string_view key, float value) {
        Store(key, 1, [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 4, value); });
    }
    void StoreString(std::string_view key, std::string_view value) {
        Store(key, 2, [&](sqlite3_stmt* s) {
            sqlite3_bind_text(s, 5, TextOf(value), static_cast<int>(value.size()), SQLITE_STATIC);
        });
    }

    template <class BindValue>
    void Store(std::string_view key, int type, const BindValue& bindValue) {
        const auto bad = badKeys_.empty() ? badKeys_.end() : badKeys_.find(key);
        if (bad != badKeys_.end()) KeepCopy();
        // Outside a transaction a write is a commit of its own: another's change is read first.
        const bool own = depth_ == 0;
        if (own) LookForOthers();
        const WalIndexView::Header before = seen_;
        sqlite3_stmt* s = upsert_.get();
        sqlite3_bind_text(s, 1, TextOf(key), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(s, 2, type);
        bindValue(s);
        const bool saved = Run(s, "save", key);
        sqlite3_clear_bindings(s);
        if (own && saved) TakeOwnCommit(before);
        if (!own && saved) wrote_ = true;
        if (saved && bad != badKeys_.end()) badKeys_.erase(bad);
    }

    // Steps a statement that returns no rows. Outside a transaction that is a commit of its own.
    // `what` (and the `key` it concerns) name the step in the log line should it fail.
    bool Run(sqlite3_stmt* stmt, std::string_view what, std::string_view key = {}) {
        if (depth_ > 0 && broken_) return false;
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
            if (depth_ == 0) failing_ = false;
            return true;
        }
        Failure(what, key);
        if (depth_ > 0) Break();
        return false;
    }

    // A write inside the transaction failed: the whole transaction stays off the disk, so that
    // the disk never holds part of it. The cache keeps the values for the rest of the session.
    void Break() {
        broken_ = true;
        if (!sqlite3_get_autocommit(db_.get())) {
            sqlite3_step(rollback_.get());
            sqlite3_reset(rollback_.get());
        }
    }

    void Begin() {
        if (depth_ == 0) broken_ = false;
        const bool outermost = depth_ == 0;
        ++depth_;
        Run(outermost ? begin_.get() : savepoint_.get(), "start a transaction");
    }

    void End() {
        const bool outermost = depth_ == 1;
        if (!broken_ && Run(outermost ? commit_.get() : release_.get(), "commit") && outermost &&
            wrote_)
            TakeOwnCommit(before_);
        if (outermost && !broken_) failing_ = false;
        --depth_;
    }

    void Abort() {
        const bool outermost = depth_ == 1;
        if (!broken_) {
            if (outermost) {
                Run(rollback_.get(), "roll back");
            } else if (Run(rollbackTo_.get(), "roll back")) {
                Run(release_.get(), "roll back");
            }
        }
        --depth_;
    }

    // One line per run of failures, not one per frame while the disk stays full.
    void Failure(std::string_view what, std::string_view key) {
        if (writeFailure_.empty()) writeFailure_ = sqlite3_errmsg(db_.get());
        if (failing_) return;
        failing_ = true;
        std::string line = "settings store " + name_ + ": could not " + std::string(what);
        if (!key.empty()) line += " \"" + std::string(key) + "\"";
        log_.Error(line + " (" + sqlite3_errmsg(db_.get()) +
                   "); changes are kept for this session only");
    }

    DbPtr db_;
    std::string name_;
    Log& log_;
    EntryCheck check_;
    // Declared after db_ so that they are finalized before it closes.
    StmtPtr upsert_, deleteAll_, begin_, commit_, rollback_, savepoint_, release_, rollbackTo_;
    StmtPtr dataVersion_, selectRows_;
    sqlite3_int64 version_ = -1;  // the file's data version as this store last read it
    double lastLook_ = -1e300;    // when Poll last looked at it
    WalIndexView wal_;
    WalIndexView::Header seen_;    // the WAL index's header at the last look
    WalIndexView::Header before_;  // and as the current transaction began
    bool wrote_ = false;           // the current transaction wrote a row
    // Keys of entries the file holds that the store could not use, until written over.
    std::set<std::string, std::less<>> badKeys_;
    bool keptCopy_ = false;
    std::vector<Held> held_;    // the coalesced keys (a handful at most)
    int depth_ = 0;             // nesting of Transaction calls
    bool broken_ = false;       // the current transaction was abandoned on disk
    bool failing_ = false;      // the last disk write failed and was logged
    std::string writeFailure_;  // why the first failed write failed
};

[[nodiscard]] std::unique_ptr<Prefs> MakeStore(Opened& opened, const std::string& name, Log& log,
                                               const EntryCheck& check, std::string& reason) {
    auto prefs = std::make_unique<SqlitePrefs>(std::move(opened.db), name, log, opened.rows, check);
    if (!prefs->PrepareStatements(reason)) return nullptr;
    return prefs;
}

// A store in memory filled with what the file holds, read as it is on disk (whatever locks are
// held on it); false when it cannot be read even so.
bool ReadIntoMemory(const fs::path& path, const EntryCheck& check, Prefs& into) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    Opened ro = TryOpen(ImmutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, false, check);
    if (ro.fault != Fault::None) return false;
    for (const auto& e : ro.rows.entries) Apply(into, e);
    return true;
}

// The fallback when no file can be written: the game keeps running on a store in memory, filled
// with what the file still holds when it can at least be read.
[[nodiscard]] std::unique_ptr<Prefs> InMemory(const fs::path& path, Log& log,
                                              const std::string& reason, bool readFile,
                                              const EntryCheck& check = {}) {
    auto prefs = MakeUnsavedPrefs(reason);
    const bool read = readFile && ReadIntoMemory(path, check, *prefs);
    log.Error("settings store " + path.string() + ": " + reason + "; keeping " +
              (read ? "its " : "") + "settings in memory; changes will not be saved");
    return prefs;
}

// The store while another program holds the file locked (at launch, for longer than a commit
// takes: a backup, a database browser). The session plays on a copy in memory of what the file
// held; about once a second it tries the file again without waiting, and once the lock is gone
// the keys this session wrote are written to the file in one transaction (a key the other
// program changed meanwhile takes this session's value) and the file is the store from then on.
// If the lock outlasts the session, its closing says that the changes were not saved.
class WaitingPrefs final : public Prefs {
  public:
    static constexpr double kRetryInterval = 1.0;

    WaitingPrefs(fs::path path, Log& log, EntryCheck check)
        : path_(std::move(path)), log_(log), check_(std::move(check)), memory_(MakeMemoryPrefs()) {
        (void)ReadIntoMemory(path_, check_, *memory_);
    }

    ~WaitingPrefs() override {
        if (file_ || (!deletedAll_ && written_.empty())) return;
        // A last look: the session has tried once a second all along.
        if (TryFile(0)) return;
        log_.Error("settings store " + path_.string() +
                   ": still locked by another program as the game closes; this session's "
                   "changes were not saved");
    }

    [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t def) const override {
        return Current().GetInt(key, def);
    }
    [[nodiscard]] float GetFloat(std::string_view key, float def) const override {
        return Current().GetFloat(key, def);
    }
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view def) const override {
        return Current().GetString(key, def);
    }
    [[nodiscard]] bool HasKey(std::string_view key) const override { return Current().HasKey(key); }
    [[nodiscard]] std::vector<PrefEntry> Dump() const override { return Current().Dump(); }
    // Not yet: the prefs command refuses to change a store it cannot write now.
    [[nodiscard]] bool IsPersistent() const noexcept override { return file_ != nullptr; }
    [[nodiscard]] std::string WriteFailure() const override {
        if (file_) return file_->WriteFailure();
        return deletedAll_ || !written_.empty() ? "the file is locked by another program" : "";
    }

    void SetInt(std::string_view key, std::int32_t value) override {
        Written(key);
        Current().SetInt(key, value);
        NotifyWrite(key, PrefValue{value});
    }
    void SetFloat(std::string_view key, float value) override {
        Written(key);
        Current().SetFloat(key, value);
        NotifyWrite(key, PrefValue{value});
    }
    void SetString(std::string_view key, std::string_view value) override {
        Written(key);
        Current().SetString(key, value);
        NotifyWrite(key, PrefValue{std::string(value)});
    }
    void DeleteAll() override {
        if (!file_) {
            deletedAll_ = true;
            written_.clear();
        }
        Current().DeleteAll();
        NotifyWrite({}, PrefValue{std::int32_t{0}});
    }

    void Transaction(const std::function<void()>& writes) override {
        ++depth_;
        try {
            Current().Transaction(writes);
        } catch (...) {
            --depth_;
            throw;
        }
        --depth_;
    }

    void CoalesceWrites(std::string_view key) override {
        coalesced_.emplace_back(key);
        if (file_) file_->CoalesceWrites(key);
    }
    void Flush() override {
        if (file_)
            file_->Flush();
        else if (depth_ == 0)
            (void)TryFile(0);
    }
    void Poll() override {
        if (file_) {
            file_->Poll();
            return;
        }
        const double now = Now();
        if (depth_ > 0 || now - lastTry_ < kRetryInterval) return;
        lastTry_ = now;
        (void)TryFile(0);
    }

  private:
    [[nodiscard]] Prefs& Current() const { return file_ ? *file_ : *memory_; }

    void Written(std::string_view key) {
        if (file_) return;
        if (std::find(written_.begin(), written_.end(), key) == written_.end())
            written_.emplace_back(key);
    }

    // Opens the file if the lock is gone (waiting `busyTimeoutMs` for it) and hands it this
    // session's writes; true when the file is the store now.
    bool TryFile(int busyTimeoutMs) {
        Opened opened = TryOpen(path_.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, true,
                                check_, busyTimeoutMs);
        if (opened.fault != Fault::None) return false;
        sqlite3_busy_timeout(opened.db.get(), kBusyTimeoutMs);
        if (!opened.repaired.empty())
            log_.Error("settings store " + path_.string() + ": " + opened.repaired);
        std::string reason;
        std::unique_ptr<Prefs> file = MakeStore(opened, path_.string(), log_, check_, reason);
        if (!file) return false;
        file->SetClock([this] { return Now(); });
        for (const std::string& key : coalesced_) file->CoalesceWrites(key);
        std::vector<PrefEntry> writes;
        for (const PrefEntry& e : memory_->Dump()) {
            if (std::find(written_.begin(), written_.end(), e.key) != written_.end())
                writes.push_back(e);
        }
        file->Transaction([&] {
            if (deletedAll_) file->DeleteAll();
            for (const PrefEntry& e : writes) Apply(*file, e);
        });
        const bool saved = file->WriteFailure().empty();
        log_.Notice("settings store " + path_.string() + ": the other program's lock is gone; " +
                    (saved ? "this session's changes are saved from now on"
                           : "but this session's changes could not be written (" +
                                 file->WriteFailure() + ")"));
        file_ = std::move(file);
        written_.clear();
        deletedAll_ = false;
        return true;
    }

    fs::path path_;
    Log& log_;
    EntryCheck check_;
    std::unique_ptr<Prefs> memory_;
    std::unique_ptr<Prefs> file_;
    std::vector<std::string> written_;  // keys this session wrote while it waited
    bool deletedAll_ = false;
    std::vector<std::string> coalesced_;
    double lastTry_ = -1e300;
    int depth_ = 0;
};

}  // namespace

std::unique_ptr<Prefs> OpenPrefs(const fs::path& path, Log& log, const EntryCheck& check) {
    UseRecyclingSqliteMemory();
    const std::string name = path.string();
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) {
        const std::string why = ec ? ec.message() : "a file is in the way";
        return InMemory(path, log, "cannot create the directory " + dir.string() + " (" + why + ")",
                        false);
    }
    if (::access(dir.c_str(), W_OK) != 0) {
        const std::string why = std::strerror(errno);
        return InMemory(path, log,
                        "the directory " + dir.string() + " is not writable (" + why + ")", true,
                        check);
    }
    if (const auto st = fs::symlink_status(path, ec);
        fs::exists(st) && !fs::is_regular_file(st) && !fs::is_symlink(st)) {
        return InMemory(path, log, "the path is not a regular file", false);
    }

    constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    std::string reason;
    Opened opened = TryOpen(name, kFlags, true, check);
    if (opened.fault == Fault::None) {
        if (!opened.repaired.empty()) log.Error("settings store " + name + ": " + opened.repaired);
        if (auto prefs = MakeStore(opened, name, log, check, reason)) return prefs;
        return InMemory(path, log, reason, true, check);
    }
    if (opened.fault == Fault::Unusable && opened.locked) {
        log.Error("settings store " + name + ": " + opened.reason +
                  " (another program holds it); keeping its settings in memory until the lock "
                  "is gone, then saving them");
        return std::make_unique<WaitingPrefs>(path, log, check);
    }
    if (opened.fault == Fault::Unusable) return InMemory(path, log, opened.reason, true, check);

    // Readable but not a store: keep it under another name, never overwrite it.
    opened.db.reset();
    std::string error;
    const auto movedTo = MoveAside(path, error);
    if (!movedTo) {
        return InMemory(path, log,
                        "not a readable store (" + opened.reason +
                            ") and it could not be moved aside (" + error + ")",
                        false);
    }
    Opened fresh = TryOpen(name, kFlags, true, check);
    std::unique_ptr<Prefs> prefs;
    if (fresh.fault == Fault::None)
        prefs = MakeStore(fresh, name, log, check, reason);
    else
        reason = fresh.reason;
    if (!prefs) {
        return InMemory(path, log,
                        "not a readable store (" + opened.reason + "); moved it to " + *movedTo +
                            ", but a fresh store could not be made (" + reason + ")",
                        false);
    }
    log.Error("settings store " + name + ": not a readable store (" + opened.reason +
              "); moved it to " + *movedTo + " and started a fresh store");
    return prefs;
}

fs::path DefaultPrefsPath() {
    // The base directory rules say a relative XDG_DATA_HOME is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return fs::path(xdg) / "dashline" / "prefs.db";
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
        return fs::path(home) / ".local" / "share" / "dashline" / "prefs.db";
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] != '\0')
        return fs::path(pw->pw_dir) / ".local" / "share" / "dashline" / "prefs.db";
    return fs::path("dashline") / "prefs.db";
}

}  // namespace dl
