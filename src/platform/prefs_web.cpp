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
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "platform/log.hpp"
#include "platform/prefs.hpp"

namespace dl {

namespace fs = std::filesystem;

namespace {

// The JSON of every entry of a store, `[[key, type, value], ...]`, floats as their bits; null when
// the browser has no IndexedDB (or refused it), with the reason in *why.
EM_JS(char*, dl_prefs_load, (const char* store, char** why), {
    var prefs = Module['dashlinePrefs'];
    if (!prefs || !prefs.db) {
        var reason = prefs && prefs.error ? prefs.error : 'IndexedDB is not available';
        HEAPU32[why >> 2] = allocateUTF8(reason);
        return 0;
    }
    var entries = prefs.entries(UTF8ToString(store));
    return allocateUTF8(JSON.stringify(entries));
});

// Hands one batch over: `[op, ...]` in write order, each op `[key, type, value]` or null (delete
// every entry). Returns the message of a commit that failed since the last call (malloc'ed), or
// null.
EM_JS(char*, dl_prefs_commit, (const char* store, const char* batch), {
    var prefs = Module['dashlinePrefs'];
    prefs.commit(UTF8ToString(store), JSON.parse(UTF8ToString(batch)));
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

class WebPrefs final : public Prefs {
  public:
    WebPrefs(std::string store, Log& log) : store_(std::move(store)), log_(log) {}
    ~WebPrefs() override { Flush(); }
    WebPrefs(const WebPrefs&) = delete;
    WebPrefs& operator=(const WebPrefs&) = delete;

    // Fills the cache. Records that are not ours, and entries `check` refuses, read as absent
    // (and stay in the database until written over), with one log line.
    void Load(const nlohmann::json& rows, const EntryCheck& check) {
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
            Put(*cache_, e->key, e->value);
        }
        if (skipped > 0)
            log_.Error("settings store " + store_ + ": skipped " + std::to_string(skipped) +
                       " records that are not settings");
        if (!refused.empty())
            log_.Error("settings store " + store_ +
                       ": entries the game cannot use read as absent (" + refused + ")");
    }

    [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t def) const override {
        return cache_->GetInt(key, def);
    }
    [[nodiscard]] float GetFloat(std::string_view key, float def) const override {
        return cache_->GetFloat(key, def);
    }
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view def) const override {
        return cache_->GetString(key, def);
    }
    [[nodiscard]] bool HasKey(std::string_view key) const override { return cache_->HasKey(key); }
    [[nodiscard]] std::vector<PrefEntry> Dump() const override { return cache_->Dump(); }
    [[nodiscard]] bool IsPersistent() const noexcept override { return true; }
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
        // What was held back goes first, so that the transaction's writes come after it.
        if (depth_ == 0) Flush();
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

    void Flush() override {
        if (depth_ > 0 || held_.empty()) return;
        for (auto& [key, value] : held_) pending_.emplace_back(PrefEntry{key, std::move(value)});
        held_.clear();
        lastCoalescedCommit_ = Now();
        Commit();
    }

    void Poll() override {
        if (!held_.empty() && Now() - lastCoalescedCommit_ >= kCoalesceInterval) Flush();
    }

  private:
    static void Put(Prefs& to, const std::string& key, const PrefValue& value) {
        if (const auto* i = std::get_if<std::int32_t>(&value)) to.SetInt(key, *i);
        if (const auto* f = std::get_if<float>(&value)) to.SetFloat(key, *f);
        if (const auto* s = std::get_if<std::string>(&value)) to.SetString(key, *s);
    }

    void Write(std::string_view key, PrefValue value) {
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

    [[nodiscard]] bool IsCoalesced(std::string_view key) const {
        return std::find(coalesced_.begin(), coalesced_.end(), key) != coalesced_.end();
    }

    // Outside a transaction: the batch goes to IndexedDB as one transaction.
    void Commit() {
        if (depth_ > 0 || pending_.empty()) return;
        nlohmann::json batch = nlohmann::json::array();
        for (const auto& op : pending_) batch.push_back(op ? Encode(op->key, op->value) : nullptr);
        pending_.clear();
        // Bytes that are not UTF-8 cannot cross into JavaScript's strings: they are stored as
        // U+FFFD (the game writes only UTF-8 texts).
        const JsText failed{dl_prefs_commit(
            store_.c_str(),
            batch.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str())};
        if (failed && !failing_) {
            log_.Error("settings store " + store_ + ": a save did not reach IndexedDB (" +
                       failed.get() + "); the game keeps the values until it closes");
        }
        failing_ = static_cast<bool>(failed);
        if (failed && firstFailure_.empty()) firstFailure_ = failed.get();
    }

    std::string store_;
    Log& log_;
    std::unique_ptr<Prefs> cache_ = MakeMemoryPrefs();
    // This batch's writes in order; nullopt deletes every entry.
    std::vector<std::optional<PrefEntry>> pending_;
    // Coalesced keys' latest values not yet committed.
    std::map<std::string, PrefValue> held_;
    std::vector<std::string> coalesced_;
    double lastCoalescedCommit_ = -1e9;
    int depth_ = 0;
    bool failing_ = false;
    std::string firstFailure_;
};

}  // namespace

std::unique_ptr<Prefs> OpenPrefs(const fs::path& path, Log& log, const EntryCheck& check) {
    const std::string store = path.string();
    char* why = nullptr;
    const JsText rows{dl_prefs_load(store.c_str(), &why)};
    const JsText reason{why};
    if (!rows) {
        log.Error("settings store " + store + ": " + (reason ? reason.get() : "unavailable") +
                  "; using a store in memory (changes are lost when the page closes)");
        return MakeMemoryPrefs();
    }
    auto prefs = std::make_unique<WebPrefs>(store, log);
    const auto parsed = nlohmann::json::parse(rows.get(), nullptr, false);
    if (parsed.is_array()) prefs->Load(parsed, check);
    return prefs;
}

fs::path DefaultPrefsPath() { return "/dashline/prefs.db"; }

}  // namespace dl
