#pragma once
// The settings store: a persistent key-value store of 32-bit integers, floats and strings.
//
// Reads come from an in-memory cache; every write outside a transaction is committed to disk at
// once, except those of a key named with CoalesceWrites: that one is written every frame (the best
// score during a record run), so it is committed at most once per kCoalesceInterval of the store's
// clock and otherwise held back in the cache, where every reader sees it at once. Held-back writes
// reach the disk at the next Poll after the interval, at Flush, before a transaction, and when
// the store closes. A read of an absent key (or of a key holding another type) returns the
// caller's default.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/signal.hpp"

namespace dl {

class Log;

using PrefValue = std::variant<std::int32_t, float, std::string>;

struct PrefEntry {
    std::string key;
    PrefValue value;
};

class Prefs {
  public:
    using WriteListener = std::function<void(std::string_view key, const PrefValue& value)>;

    virtual ~Prefs() = default;

    [[nodiscard]] virtual std::int32_t GetInt(std::string_view key, std::int32_t def = 0) const = 0;
    [[nodiscard]] virtual float GetFloat(std::string_view key, float def = 0.0f) const = 0;
    [[nodiscard]] virtual std::string GetString(std::string_view key,
                                                std::string_view def = "") const = 0;
    [[nodiscard]] virtual bool HasKey(std::string_view key) const = 0;

    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteAll() = 0;

    // Every entry, sorted by key.
    [[nodiscard]] virtual std::vector<PrefEntry> Dump() const = 0;

    // Runs `writes`; the writes it makes reach the disk together or not at all. If `writes`
    // throws, the cache and the disk are left as they were before and the exception propagates.
    // Nested calls join the outer transaction: nothing reaches the disk before the outermost call
    // returns, and a nested call that throws undoes only its own writes.
    virtual void Transaction(const std::function<void()>& writes) = 0;

    // False for a store that lives only in memory, including the fallback OpenPrefs returns when
    // no file can be written: its writes are lost when the program ends.
    [[nodiscard]] virtual bool IsPersistent() const noexcept { return false; }

    // Why a write since the store was opened did not reach the disk (the first such reason: the
    // disk is full, say), or empty when every write did. A store made to live in memory never
    // fails; the fallback for a store that cannot be used does from the start.
    [[nodiscard]] virtual std::string WriteFailure() const { return {}; }

    // Seconds between two commits of a coalesced key: what a killed process may lose of it.
    static constexpr double kCoalesceInterval = 0.25;
    // Writes of `key` outside transactions are coalesced from now on.
    virtual void CoalesceWrites(std::string_view key) { (void)key; }
    // Writes of `key` change a count (a balance) from here on. A store that another writer can
    // commit to between this store's read and its commit (the browser's, from another page of
    // the game) then adds the change this store made to what the other stored, rather than
    // writing its own sum over it. The desktop's store reads inside its transaction and needs
    // nothing of the kind.
    virtual void MergeAsCount(std::string_view key) { (void)key; }
    // Commits every held-back write now (a state change, a pause, focus loss, a scene load, quit).
    virtual void Flush() {}
    // Commits the held-back writes whose interval is over; cheap, meant for once a frame.
    virtual void Poll() {}
    // The clock the intervals are measured on, in seconds; the steady clock unless set (the game
    // sets its real-time clock, so that a headless run commits as often per second of play).
    void SetClock(std::function<double()> now) { clock_ = std::move(now); }

    // Called after each write (and once with an empty key and value 0 after DeleteAll).
    void SetWriteListener(WriteListener listener) { writeListener_ = std::move(listener); }

    // Told after the cache took in commits another process made (the prefs command beside the
    // game), so that what shows a stored value reads it again; never for this store's own writes.
    [[nodiscard]] Sink<> externalChanges() { return externalChanges_.sink(); }

  protected:
    void NotifyWrite(std::string_view key, const PrefValue& value) const {
        if (writeListener_) writeListener_(key, value);
    }
    void NotifyExternalChanges() { externalChanges_.Emit(); }
    [[nodiscard]] double Now() const {
        if (clock_) return clock_();
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

  private:
    WriteListener writeListener_;
    Signal<> externalChanges_;
    std::function<double()> clock_;
};

// Whether the game can use an entry the file holds: the reason it cannot (a float where the game
// keeps an int), or nothing. The app hands the store its key registry's check.
using EntryCheck =
    std::function<std::optional<std::string>(std::string_view key, const PrefValue& value)>;

// A store that lives only in memory (tests).
[[nodiscard]] std::unique_ptr<Prefs> MakeMemoryPrefs();
// The fallback when no file (no IndexedDB) can be used: a store in memory whose WriteFailure is
// `why` from the start, so that the game knows nothing it writes is kept (a daily gift claimed
// would be due again at the next start).
[[nodiscard]] std::unique_ptr<Prefs> MakeUnsavedPrefs(std::string why);

// Opens (or creates) the store file at `path`. A file that cannot be read as a store (not a
// database, damaged, failing SQLite's quick check, or holding other tables and no store) is
// renamed to `<name>.corrupt-<timestamp>`, with its WAL, and a fresh store is made in its place,
// with one error line in `log`. A store that can be read is kept even when some of its entries
// cannot be used (malformed, or refused by `check`): those read as absent, one error line names
// them, and before the first write over one of them a copy of the file is kept as
// `<name>.bad-entry-<timestamp>`. A prefs table that does not keep one row per key (made without
// its key) is rebuilt with one, keeping each key's latest row, with one error line. A missing
// directory is created. When the directory cannot be created or written, or the file is
// read-only, one error line is logged and an in-memory store is returned, filled with the file's
// entries if it can still be read. Never throws for file
// problems; a write that fails later is logged (once until a write succeeds again) and kept in
// the cache. `log` must outlive the store.
[[nodiscard]] std::unique_ptr<Prefs> OpenPrefs(const std::filesystem::path& path, Log& log,
                                               const EntryCheck& check = {});

// The default store location: $XDG_DATA_HOME/dashline/prefs.db when XDG_DATA_HOME is an absolute
// path, else ~/.local/share/dashline/prefs.db.
[[nodiscard]] std::filesystem::path DefaultPrefsPath();

}  // namespace dl
