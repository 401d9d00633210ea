// The settings store in the browser: IndexedDB, through prefs_web.js.
//
// Database "dashline", object store "prefs", one record per entry: {store, key, type, value} under
// the key [store, key], where `store` is the store's path (the web build has one, see
// DefaultPrefsPath; node's tests open many) and `type` is the index of the value's alternative in
// PrefValue. prefs_web.js reads every record before main() runs, so opening a store and reading
// it are synchronous, as on the desktop.
//
// Every write outside a transaction, and every outermost transaction, is one IndexedDB
// transaction: it reaches the database whole or not at all, and the browser commits transactions
// in the order they were made. A commit that fails (the quota, say) is reported when the game next
// writes, in one log line until a commit succeeds again; the cache keeps the values.
//
// Other pages of the game commit to the same database; prefs_web.js takes their commits into this
// page's copy as it hears of them. Before every write outside a transaction, at the start of
// every outermost transaction, and at each Poll, the cache takes what changed in the copy, so a
// transaction that reads a balance and writes a new one reads what the others committed.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "platform/log.hpp"
#include "platform/prefs_cached.hpp"

namespace dl {

namespace fs = std::filesystem;

namespace {

// The JSON of every entry of a store as this page holds it, `[[key, type, value], ...]`, floats
// as their bits. When the database cannot be used (no IndexedDB, refused, no answer, no room), the
// reason goes to *why: the entries are then only what could be read before, if anything.
EM_JS(char*, dl_prefs_load, (const char* store, char** why), {
    var prefs = Module['dashlinePrefs'];
    if (!prefs || !prefs.db) {
        var reason = prefs && prefs.error ? prefs.error : 'IndexedDB is not available';
        HEAPU32[why >> 2] = allocateUTF8(reason);
        if (!prefs) return allocateUTF8('[]');
    }
    return allocateUTF8(JSON.stringify(prefs.entries(UTF8ToString(store))));
});

// How many changes this page's copy of a store has had: its own commits and other pages'.
EM_JS(int, dl_prefs_version, (const char* store),
      { return Module['dashlinePrefs'].version(UTF8ToString(store)); });

// Hands one batch over: `[op, ...]` in write order, each op `[key, type, value]` or null (delete
// every entry); *version is the copy's count of changes after it. Returns the message of a commit
// that failed since the last call (malloc'ed), or null.
EM_JS(char*, dl_prefs_commit, (const char* store, const char* batch, int* version), {
    var prefs = Module['dashlinePrefs'];
    HEAP32[version >> 2] = prefs.commit(UTF8ToString(store), JSON.parse(UTF8ToString(batch)));
    var failed = prefs.takeFailure();
    return failed ? allocateUTF8(failed) : 0;
});

// libc++ of the web toolchain has no std::bit_cast yet.
template <class To, class From>
To BitsOf(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

struct Freer {
    void operator()(char* p) const noexcept { std::free(p); }
};
using JsText = std::unique_ptr<char, Freer>;

nlohmann::json Encode(std::string_view key, const PrefValue& value) {
    const auto type = static_cast<int>(value.index());
    if (const auto* i = std::get_if<std::int32_t>(&value)) return {key, type, *i};
    if (const auto* f = std::get_if<float>(&value)) {
        // As bits: JSON has no NaN or infinities, and the bits keep a -0 apart from 0.
        return {key, type, BitsOf<std::int32_t>(*f)};
    }
    return {key, type, std::get<std::string>(value)};
}

std::optional<PrefEntry> Decode(const nlohmann::json& row) {
    if (!row.is_array() || row.size() != 3 || !row[0].is_string() || !row[1].is_number_integer())
        return std::nullopt;
    PrefEntry e{row[0].get<std::string>(), {}};
    const int type = row[1].get<int>();
    if (type == 0 && row[2].is_number_integer()) {
        e.value = row[2].get<std::int32_t>();
    } else if (type == 1 && row[2].is_number_integer()) {
        e.value = BitsOf<float>(row[2].get<std::int32_t>());
    } else if (type == 2 && row[2].is_string()) {
        e.value = row[2].get<std::string>();
    } else {
        return std::nullopt;
    }
    return e;
}

// Fills `to` with the entries of `rows` that `check` takes; the rest, with one log line each
// kind when `log` is given, read as absent (and stay in the database until written over).
void Fill(Prefs& to, const nlohmann::json& rows, const EntryCheck& check, const std::string& store,
          Log* log);

class WebPrefs final : public CachedPrefs {
  public:
    WebPrefs(std::string store, Log& log, EntryCheck check)
        : store_(std::move(store)), log_(log), check_(std::move(check)) {
        seen_ = dl_prefs_version(store_.c_str());
    }
    ~WebPrefs() override { Flush(); }
    WebPrefs(const WebPrefs&) = delete;
    WebPrefs& operator=(const WebPrefs&) = delete;

    void Load(const nlohmann::json& rows) { Fill(*cache_, rows, check_, store_, &log_); }

    [[nodiscard]] std::string WriteFailure() const override { return firstFailure_; }

    void SetInt(std::string_view key, std::int32_t value) override { Write(key, value); }
    void SetFloat(std::string_view key, float value) override { Write(key, value); }
    void SetString(std::string_view key, std::string_view value) override {
        Write(key, std::string(value));
    }

    void DeleteAll() override {
        cache_->DeleteAll();
        held_.clear();
        pending_.emplace_back(std::nullopt);
        Commit();
        NotifyWrite({}, PrefValue{std::int32_t{0}});
    }

    void Transaction(const std::function<void()>& writes) override {
        // The cache puts its values back when `writes` throws; the batch is cut back to where
        // this level began, so a nested level that throws drops only its own writes.
        // What was held back goes first, so that the transaction's writes come after it; and
        // what `writes` reads is what the other pages have committed, as far as this one knows.
        if (depth_ == 0) {
            Refresh();
            Flush();
        }
        const std::size_t mark = pending_.size();
        ++depth_;
        try {
            cache_->Transaction(writes);
        } catch (...) {
            --depth_;
            pending_.resize(mark);
            throw;
        }
        --depth_;
        Commit();
    }

    void CoalesceWrites(std::string_view key) override { coalesced_.emplace_back(key); }
    void MergeAsCount(std::string_view key) override { counts_.emplace_back(key); }

    void Flush() override {
        if (depth_ > 0 || held_.empty()) return;
        for (auto& [key, value] : held_) pending_.emplace_back(PrefEntry{key, std::move(value)});
        held_.clear();
        lastCoalescedCommit_ = Now();
        Commit();
    }

    void Poll() override {
        Refresh();
        if (!held_.empty() && Now() - lastCoalescedCommit_ >= kCoalesceInterval) Flush();
    }

  private:
    static void Put(Prefs& to, const std::string& key, const PrefValue& value) {
        if (const auto* i = std::get_if<std::int32_t>(&value)) to.SetInt(key, *i);
        if (const auto* f = std::get_if<float>(&value)) to.SetFloat(key, *f);
        if (const auto* s = std::get_if<std::string>(&value)) to.SetString(key, *s);
    }

    void Write(std::string_view key, PrefValue value) {
        if (depth_ == 0) Refresh();
        Put(*cache_, std::string(key), value);
        if (depth_ == 0 && IsCoalesced(key)) {
            // Committed at once when the last commit of held-back writes is old enough, else
            // held back for Poll or Flush.
            held_[std::string(key)] = value;
            Poll();
        } else {
            held_.erase(std::string(key));
            pending_.emplace_back(PrefEntry{std::string(key), value});
            Commit();
        }
        NotifyWrite(key, value);
    }

    // Takes what other pages of the game (or other stores of this page on the same database
    // entries) committed since the cache was last filled. Held-back writes stay: they are newer.
    void Refresh() {
        const int version = dl_prefs_version(store_.c_str());
        if (version == seen_) return;
        seen_ = version;
        char* why = nullptr;
        const JsText rows{dl_prefs_load(store_.c_str(), &why)};
        const JsText reason{why};
        const auto parsed = nlohmann::json::parse(rows.get(), nullptr, false);
        if (!parsed.is_array()) return;
        auto fresh = MakeMemoryPrefs();
        Fill(*fresh, parsed, check_, store_, nullptr);
        for (const auto& [key, value] : held_) Put(*fresh, key, value);
        cache_ = std::move(fresh);
        NotifyExternalChanges();
    }

    [[nodiscard]] bool IsCoalesced(std::string_view key) const {
        return std::find(coalesced_.begin(), coalesced_.end(), key) != coalesced_.end();
    }

    // Outside a transaction: the batch goes to IndexedDB as one transaction.
    void Commit() {
        if (depth_ > 0 || pending_.empty()) return;
        nlohmann::json batch = nlohmann::json::array();
        for (const auto& op : pending_) {
            if (!op) {
                batch.push_back(nullptr);
                continue;
            }
            nlohmann::json row = Encode(op->key, op->value);
            // A count's change is added to another page's (prefs_web.js).
            if (op->value.index() == 0 &&
                std::find(counts_.begin(), counts_.end(), op->key) != counts_.end())
                row.push_back(1);
            batch.push_back(std::move(row));
        }
        pending_.clear();
        // Bytes that are not UTF-8 cannot cross into JavaScript's strings: they are stored as
        // U+FFFD (the game writes only UTF-8 texts).
        int version = seen_;
        const JsText failed{dl_prefs_commit(
            store_.c_str(),
            batch.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str(),
            &version)};
        // Nothing else can have changed the copy since Refresh: JavaScript runs nothing between.
        seen_ = version;
        if (failed && !failing_) {
            log_.Error("settings store " + store_ + ": a save did not reach IndexedDB (" +
                       failed.get() + "); the game keeps the values until it closes");
        }
        failing_ = static_cast<bool>(failed);
        if (failed && firstFailure_.empty()) firstFailure_ = failed.get();
    }

    std::string store_;
    Log& log_;
    EntryCheck check_;
    // The copy's count of changes the cache holds.
    int seen_ = 0;
    // This batch's writes in order; nullopt deletes every entry.
    std::vector<std::optional<PrefEntry>> pending_;
    // Coalesced keys' latest values not yet committed.
    std::map<std::string, PrefValue> held_;
    std::vector<std::string> coalesced_;
    std::vector<std::string> counts_;
    double lastCoalescedCommit_ = -1e9;
    int depth_ = 0;
    bool failing_ = false;
    std::string firstFailure_;
};

void Fill(Prefs& to, const nlohmann::json& rows, const EntryCheck& check, const std::string& store,
          Log* log) {
    int skipped = 0;
    std::string refused;
    for (const auto& row : rows) {
        auto e = Decode(row);
        if (!e) {
            ++skipped;
            continue;
        }
        if (check) {
            if (auto why = check(e->key, e->value)) {
                refused += (refused.empty() ? "" : "; ") + e->key + ": " + *why;
                continue;
            }
        }
        if (const auto* i = std::get_if<std::int32_t>(&e->value)) to.SetInt(e->key, *i);
        if (const auto* f = std::get_if<float>(&e->value)) to.SetFloat(e->key, *f);
        if (const auto* t = std::get_if<std::string>(&e->value)) to.SetString(e->key, *t);
    }
    if (!log) return;
    if (skipped > 0)
        log->Error("settings store " + store + ": skipped " + std::to_string(skipped) +
                   " records that are not settings");
    if (!refused.empty())
        log->Error("settings store " + store + ": entries the game cannot use read as absent (" +
                   refused + ")");
}

}  // namespace

std::unique_ptr<Prefs> OpenPrefs(const fs::path& path, Log& log, const EntryCheck& check) {
    const std::string store = path.string();
    char* why = nullptr;
    const JsText rows{dl_prefs_load(store.c_str(), &why)};
    const JsText reason{why};
    const auto parsed = nlohmann::json::parse(rows ? rows.get() : "[]", nullptr, false);
    if (reason) {
        log.Error("settings store " + store + ": " + reason.get() +
                  "; using a store in memory (changes are lost when the page closes)");
        // What could be read still shows; nothing written is kept, and the store says so.
        auto prefs = MakeUnsavedPrefs(reason.get());
        if (parsed.is_array()) Fill(*prefs, parsed, check, store, nullptr);
        return prefs;
    }
    auto prefs = std::make_unique<WebPrefs>(store, log, check);
    if (parsed.is_array()) prefs->Load(parsed);
    return prefs;
}

fs::path DefaultPrefsPath() { return "/dashline/prefs.db"; }

}  // namespace dl
