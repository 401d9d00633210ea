#include "platform/prefs.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#ifndef __EMSCRIPTEN__
#include <sqlite3.h>
#endif
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log.hpp"
#include "support/temp_name.hpp"

namespace {

namespace fs = std::filesystem;
using dl::PrefEntry;
using dl::PrefValue;

// A directory of its own for each test, removed afterwards.
class TempDir {
  public:
    TempDir() {
        path_ = fs::temp_directory_path() / dl::test::UniqueTempName("dashline-prefs-");
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] fs::path operator/(const fs::path& name) const { return path_ / name; }
    [[nodiscard]] const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// A log that prints nothing and keeps its error lines.
struct CapturedLog {
    CapturedLog() {
        log.SetPrinting(false);
        // The listener captures `this`, so the object has to stay at its address. Deleting the
        // copy operations below also suppresses the implicit moves.
        log.AddListener([this](dl::LogLevel level, std::string_view text) {
            if (level == dl::LogLevel::Error) errors.emplace_back(text);
        });
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    dl::Log log;
    std::vector<std::string> errors;
};

#ifndef __EMSCRIPTEN__
// Binary mode and the string's own length keep NUL and newline bytes as they are. Existing content
// is replaced, not appended to.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file that is missing or cannot be opened reads as an empty string, not as an error, so a
// caller that must tell the two apart has to check for existence itself.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The same seed gives the same bytes on each run, because the standard fixes the generator's
// sequence. Different seeds are used where two contents must be told apart.
std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(gen() & 0xff);
    return bytes;
}

// Makes a database the way some other program might have, with SQLite itself.
void MakeDatabase(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // The message is copied before SQLite's buffer is freed, and the database is closed before the
    // final assertion, which returns from this helper on failure and would otherwise leave the
    // handle open. That return does not stop the calling test.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}
#endif

// The copies of `dir`'s store moved aside, without their sidecars.
std::vector<fs::path> CorruptCopies(const fs::path& dir) {
    std::vector<fs::path> found;
    // Throws when `dir` does not exist, so callers make sure of the directory first. The order of
    // iteration is unspecified, which is why the result is sorted.
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".corrupt-") != std::string::npos && !name.ends_with("-wal") &&
            !name.ends_with("-journal"))
            found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

#ifndef __EMSCRIPTEN__
// `prefs.db.corrupt-YYYYMMDDTHHMMSS`, maybe with `-N` after it to keep the name unique.
bool IsCopyName(std::string_view name) {
    // Both helpers eat what they match from the front of `name`, so the order of the calls below
    // is the grammar. A failed match returns false without consuming anything.
    const auto digits = [&](std::size_t n) {
        if (name.size() < n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (name[i] < '0' || name[i] > '9') return false;
        name.remove_prefix(n);
        return true;
    };
    const auto literal = [&](std::string_view text) {
        if (!name.starts_with(text)) return false;
        name.remove_prefix(text.size());
        return true;
    };
    if (!literal("prefs.db.corrupt-") || !digits(8) || !literal("T") || !digits(6)) return false;
    // Nothing left after the time means a plain name without a counter.
    if (name.empty()) return true;
    // A lone dash is refused here. With "-12" left, the dash goes first, then the loop takes one
    // digit a round until the view is empty, so it ends after two rounds.
    if (!literal("-") || name.empty()) return false;
    while (!name.empty())
        if (!digits(1)) return false;
    return true;
}
#endif

// Floats compare by bits, so that NaN and -0 count as kept only when they come back as such.
bool SameValue(const PrefValue& a, const PrefValue& b) {
    // Comparing the alternatives first means 5 and 5.0f differ, and it makes the
    // `std::get<float>(b)` below certain to succeed.
    if (a.index() != b.index()) return false;
    if (const auto* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        // NaN is unequal to itself, so it needs a case of its own, and its payload bits are not
        // compared. The byte comparison after it separates 0.0f from -0.0f, which `==` would call
        // equal.
        if (std::isnan(*fa)) return std::isnan(fb);
        return std::memcmp(fa, &fb, sizeof fb) == 0;
    }
    return a == b;
}

// Picks the setter from the alternative the variant holds. The last branch takes what is left to
// be a string, so with a further alternative in `PrefValue` it would throw
// `std::bad_variant_access`.
void Set(dl::Prefs& prefs, const std::string& key, const PrefValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value))
        prefs.SetInt(key, *i);
    else if (const auto* f = std::get_if<float>(&value))
        prefs.SetFloat(key, *f);
    else
        prefs.SetString(key, std::get<std::string>(value));
}

// Keeps the order of `Dump`, so comparing the result with a written-out list checks the sorting as
// well as the set of keys.
std::vector<std::string> Keys(const dl::Prefs& prefs) {
    std::vector<std::string> keys;
    for (const auto& e : prefs.Dump()) keys.push_back(e.key);
    return keys;
}

// ---------------------------------------------------------------------------------------------
// What every store does, in memory and on disk alike.

struct Backend {
    // Becomes the last part of the test's name, where GoogleTest accepts letters, digits and
    // underscores and wants no duplicates.
    const char* name;
    // Decides which store is opened, what `IsPersistent` must answer, and whether `Reopen` does
    // anything.
    bool onDisk;
};

// OpenPrefs' store: SQLite on the desktop, IndexedDB in the web build (under node, the
// in-memory IndexedDB of tests/web/node-idb.sh).
#ifdef __EMSCRIPTEN__
constexpr const char* kPersistentStore = "IndexedDB";
#else
constexpr const char* kPersistentStore = "Sqlite";
#endif

// GoogleTest finds this by argument-dependent lookup. Without it, a parameter would be printed as
// raw bytes.
void PrintTo(const Backend& backend, std::ostream* os) { *os << backend.name; }

class PrefsSemantics : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        prefs_ = Open();
        // A fatal failure in `SetUp` skips the test body, so a store that silently fell back to
        // memory cannot pass the on-disk round.
        ASSERT_EQ(prefs_->IsPersistent(), GetParam().onDisk);
    }
    void TearDown() override {
        // The store is closed first, so an error logged while closing counts too. The message
        // after `<<` is evaluated only when the check fails, so `front()` is not called on an
        // empty vector.
        prefs_.reset();
        EXPECT_TRUE(log_.errors.empty()) << log_.errors.front();
    }

    [[nodiscard]] std::unique_ptr<dl::Prefs> Open() {
        return GetParam().onDisk ? dl::OpenPrefs(dir_ / "prefs.db", log_.log)
                                 : dl::MakeMemoryPrefs();
    }
    // On disk, what was written must come back from the file; in memory there is nothing to do.
    void Reopen() {
        if (!GetParam().onDisk) return;
        // The old store is destroyed before the new one opens. Assigning the result of `Open`
        // directly would have both open on the same file for a moment.
        prefs_.reset();
        prefs_ = Open();
    }

    // Members are destroyed in reverse order, so the store goes before the log it was given and
    // before the directory its file is in. Keep `prefs_` last.
    TempDir dir_;
    CapturedLog log_;
    std::unique_ptr<dl::Prefs> prefs_;
};

TEST_P(PrefsSemantics, AbsentKeysReadAsTheCallersDefaultOrZero) {
    const dl::Prefs& p = *prefs_;
    EXPECT_FALSE(p.HasKey("Coins"));
    // The read without a default comes before the one with 7. If a read stored what it returned,
    // the second would answer 0 instead of 7.
    EXPECT_EQ(p.GetInt("Coins"), 0);
    EXPECT_EQ(p.GetInt("Coins", 7), 7);
    EXPECT_EQ(p.GetFloat("Speed"), 0.0f);
    EXPECT_EQ(p.GetFloat("Speed", 1.5f), 1.5f);
    EXPECT_EQ(p.GetString("M_time"), "");
    EXPECT_EQ(p.GetString("M_time", "2019-06-12 18:32:00"), "2019-06-12 18:32:00");
}

TEST_P(PrefsSemantics, AKeyHoldingAnotherTypeReadsAsTheDefault) {
    dl::Prefs& p = *prefs_;
    p.SetInt("i", 3);
    p.SetFloat("f", 2.5f);
    p.SetString("s", "text");

    // Three keys are read through three getters. The matching type gives the stored value, the
    // other six combinations give the default, and there is no conversion: the int 3 does not read
    // as 3.0f or "3". The defaults differ from the stored values so that the two cannot be
    // confused.
    EXPECT_EQ(p.GetInt("i", -1), 3);
    EXPECT_EQ(p.GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(p.GetString("i", "d"), "d");
    EXPECT_EQ(p.GetInt("f", -1), -1);
    EXPECT_EQ(p.GetFloat("f", -1.0f), 2.5f);
    EXPECT_EQ(p.GetString("f", "d"), "d");
    EXPECT_EQ(p.GetInt("s", -1), -1);
    EXPECT_EQ(p.GetFloat("s", -1.0f), -1.0f);
    EXPECT_EQ(p.GetString("s", "d"), "text");
    // Presence does not depend on type, although a read of the wrong type looks just like a
    // missing key.
    for (const char* key : {"i", "f", "s"}) EXPECT_TRUE(p.HasKey(key)) << key;

    // A write of another type replaces the value instead of sitting beside it.
    p.SetString("i", "now text");
    // On disk this destroys the object `p` refers to, so reads after it go through `prefs_`. The
    // other tests that reopen follow the same rule.
    Reopen();
    EXPECT_EQ(prefs_->GetInt("i", -1), -1);
    EXPECT_EQ(prefs_->GetString("i"), "now text");
    // Had the old int stayed beside the new text, there would be four entries.
    EXPECT_EQ(prefs_->Dump().size(), 3u);
}

TEST_P(PrefsSemantics, DumpListsEachKeyOnceSortedWithItsValue) {
    dl::Prefs& p = *prefs_;
    p.SetInt("gemsCount", 2);
    p.SetString("M_time", "t");
    p.SetInt("Coins", 1);
    p.SetInt("coins", 9);  // keys are case-sensitive
    p.SetFloat("Best Score", 0.5f);
    p.SetInt("Coins", 5);
    Reopen();

    // The order is by byte value, so capitals come before small letters and "Coins" and "coins"
    // are two keys with "M_time" between them. "Coins" was written twice, first 1 and then 5, and
    // is listed once with 5.
    const std::vector<std::string> keys{"Best Score", "Coins", "M_time", "coins", "gemsCount"};
    const std::vector<PrefValue> values{0.5f, 5, std::string("t"), 9, 2};
    const auto dump = prefs_->Dump();
    EXPECT_EQ(Keys(*prefs_), keys);
    // Fatal, because the loop below indexes `values` by the length of `dump`.
    ASSERT_EQ(dump.size(), values.size());
    for (std::size_t i = 0; i < dump.size(); ++i)
        EXPECT_TRUE(SameValue(dump[i].value, values[i])) << dump[i].key;
}

TEST_P(PrefsSemantics, DeleteAllRemovesEveryKey) {
    dl::Prefs& p = *prefs_;
    p.SetInt("Coins", 5);
    p.SetFloat("f", 1.0f);
    p.SetString("M_time", "t");
    p.DeleteAll();
    Reopen();
    EXPECT_TRUE(prefs_->Dump().empty());
    EXPECT_FALSE(prefs_->HasKey("Coins"));
    EXPECT_EQ(prefs_->GetInt("gemsCount", 2), 2);
}

TEST_P(PrefsSemantics, TheWriteListenerHearsEachWriteAfterItIsMade) {
    dl::Prefs& p = *prefs_;
    std::vector<std::pair<std::string, PrefValue>> heard;
    std::vector<std::int32_t> coinsSeen;
    // The callback reads from the store it is called by, so a store must already hold the new
    // value when it calls, and must allow reads from inside the call. It refers to locals of this
    // test, so no write may follow once the body has ended.
    p.SetWriteListener([&](std::string_view key, const PrefValue& value) {
        heard.emplace_back(std::string(key), value);
        coinsSeen.push_back(p.GetInt("Coins", -1));
    });

    p.SetInt("Coins", 5);
    p.SetFloat("f", 0.25f);
    p.SetString("s", "x");
    p.Transaction([&] { p.SetInt("Coins", 6); });
    p.DeleteAll();

    // Writes inside a transaction are reported once, with no second call at the commit.
    // `DeleteAll` is reported as a single call with an empty key and the int 0, not one call per
    // removed key.
    const std::vector<std::pair<std::string, PrefValue>> expected{
        {"Coins", 5}, {"f", 0.25f}, {"s", std::string("x")}, {"Coins", 6}, {"", 0}};
    EXPECT_EQ(heard, expected);
    // The float and string writes leave "Coins" at 5, hence three fives. The write in the
    // transaction is already visible as 6, and after `DeleteAll` the key is gone, so the default
    // -1 is read.
    EXPECT_EQ(coinsSeen, (std::vector<std::int32_t>{5, 5, 5, 6, -1}));
}

TEST_P(PrefsSemantics, AThrowingTransactionLeavesTheStoreAsItWas) {
    dl::Prefs& p = *prefs_;
    p.SetInt("Coins", 100);
    p.SetString("M_time", "before");

    // Covers an overwrite, a new key, a full delete and a write after the delete. Undoing them has
    // to bring back "Coins" and "M_time" and drop "gemsCount", so restoring just the overwritten
    // values would not be enough.
    const auto failingSave = [&] {
        p.SetInt("Coins", 0);
        p.SetInt("gemsCount", 7);
        p.DeleteAll();
        p.SetString("M_time", "after");
        throw std::runtime_error("crash mid-save");
    };
    // The exception must reach the caller after the rollback, not be swallowed by `Transaction`.
    EXPECT_THROW(p.Transaction(failingSave), std::runtime_error);

    EXPECT_EQ(Keys(p), (std::vector<std::string>{"Coins", "M_time"}));
    EXPECT_EQ(p.GetInt("Coins"), 100);
    EXPECT_EQ(p.GetString("M_time"), "before");

    // A later write on the same store is committed on its own, not left in an open transaction.
    p.SetInt("Coins", 101);
    Reopen();
    EXPECT_EQ(Keys(*prefs_), (std::vector<std::string>{"Coins", "M_time"}));
    EXPECT_EQ(prefs_->GetInt("Coins"), 101);
    EXPECT_EQ(prefs_->GetString("M_time"), "before");
}

TEST_P(PrefsSemantics, ANestedTransactionJoinsTheOuterAndUndoesOnlyItselfOnThrow) {
    dl::Prefs& p = *prefs_;
    // Writes one new key and one the outer transaction has already set, so the undo has to remove
    // "inner" and put "outer" back from 99 to 1, the outer's uncommitted value.
    const auto failingInner = [&] {
        p.SetInt("inner", 2);
        p.SetInt("outer", 99);
        throw std::runtime_error("inner");
    };
    p.Transaction([&] {
        p.SetInt("outer", 1);
        // The exception is caught inside the outer body, so the outer transaction carries on and
        // commits. The nested one after it shows that a failed inner transaction does not spoil
        // the next.
        EXPECT_THROW(p.Transaction(failingInner), std::runtime_error);
        p.Transaction([&] { p.SetInt("joined", 3); });
    });
    Reopen();
    EXPECT_EQ(Keys(*prefs_), (std::vector<std::string>{"joined", "outer"}));
    EXPECT_EQ(prefs_->GetInt("outer"), 1);
    EXPECT_EQ(prefs_->GetInt("joined"), 3);
}

TEST_P(PrefsSemantics, AnOuterTransactionThatThrowsUndoesTheNestedOnesItRan) {
    dl::Prefs& p = *prefs_;
    p.SetInt("Coins", 10);
    // Twice: the second round runs on what the first left behind.
    for (int round = 0; round < 2; ++round) {
        const auto failingOuter = [&] {
            p.SetInt("Coins", 20);
            // This nested transaction finishes without error, yet its writes must not count as
            // committed. When the outer one throws, "Coins" goes from 30 back to 10, past the 20
            // in between, and "PlayerIndex" disappears.
            p.Transaction([&] {
                p.SetInt("Coins", 30);
                p.SetString("PlayerIndex", "3");
            });
            throw std::runtime_error("outer");
        };
        EXPECT_THROW(p.Transaction(failingOuter), std::runtime_error);
        EXPECT_EQ(Keys(p), (std::vector<std::string>{"Coins"})) << "round " << round;
        EXPECT_EQ(p.GetInt("Coins"), 10) << "round " << round;
    }
    // A transaction that succeeds after two failed ones shows that no nesting state was left over.
    // With some left, the 11 might not reach the file.
    p.Transaction([&] { p.SetInt("Coins", 11); });
    Reopen();
    EXPECT_EQ(Keys(*prefs_), (std::vector<std::string>{"Coins"}));
    EXPECT_EQ(prefs_->GetInt("Coins"), 11);
}

// Runs the tests above once per store. The function at the end puts the store's name in place of
// an index in the test names.
INSTANTIATE_TEST_SUITE_P(Stores, PrefsSemantics,
                         ::testing::Values(Backend{"Memory", false},
                                           Backend{kPersistentStore, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The store file.

class PrefsFile : public ::testing::Test {
  protected:
    // Takes the path as an argument because several tests open more than one file, or open the
    // same file twice at once.
    [[nodiscard]] std::unique_ptr<dl::Prefs> Open(const fs::path& path) {
        return dl::OpenPrefs(path, log_.log);
    }

    TempDir dir_;
    CapturedLog log_;
    // Initialised from `dir_`, so it has to stay declared after it.
    const fs::path path_ = dir_ / "prefs.db";
};

TEST_F(PrefsFile, ValuesComeBackExactlyAfterReopening) {
    // Values at the edges of what a column or a C string can carry: an empty key, both ends of the
    // int range, the smallest denormal, and a string with a NUL, which needs its length of 3
    // spelled out or it would end after "a". SQLite turns a bound NaN into NULL, so that one
    // cannot come back through a plain column read.
    const std::vector<PrefEntry> entries{
        {"", 5},
        {"Best Score", std::numeric_limits<std::int32_t>::max()},
        {"Coins", std::numeric_limits<std::int32_t>::min()},
        {"Speed", 0.1f},
        {"empty", std::string()},
        {"inf", std::numeric_limits<float>::infinity()},
        {"lines", std::string("a\tb\nc")},
        {"nan", std::numeric_limits<float>::quiet_NaN()},
        {"nul inside", std::string("a\0b", 3)},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"utf-8", std::string("fr\xc3\xbch \xe2\x9c\x93")},
    };
    {
        // The inner block closes this store before the second `Open`, so the values checked below
        // come from the file and not from the first store's memory.
        auto p = Open(path_);
        ASSERT_TRUE(p->IsPersistent());
        for (const auto& e : entries) Set(*p, e.key, e.value);
        // A default-constructed view carries a null pointer, which must still mean "".
        p->SetString("from empty view", std::string_view{});
    }
    auto p = Open(path_);
    // The default "absent" tells a stored empty string from a missing key.
    EXPECT_EQ(p->GetString("from empty view", "absent"), "");
    EXPECT_TRUE(p->HasKey("from empty view"));
    for (const auto& e : entries) {
        const auto dump = p->Dump();
        const auto it = std::find_if(dump.begin(), dump.end(),
                                     [&](const PrefEntry& d) { return d.key == e.key; });
        ASSERT_NE(it, dump.end()) << '"' << e.key << '"';
        EXPECT_TRUE(SameValue(it->value, e.value)) << '"' << e.key << '"';
    }
    EXPECT_TRUE(log_.errors.empty());
    EXPECT_TRUE(CorruptCopies(dir_.path()).empty());
}

// The rest is about the desktop's store file. The web store keeps no file (its IndexedDB side is
// tests/web/prefs_idb.test.mjs), and the test of a killed process starts a child process, which
// the web build under node cannot.
#ifndef __EMSCRIPTEN__

TEST_F(PrefsFile, NewAndEmptyFilesBecomeStoresWithoutComplaint) {
    struct Case {
        const char* name;
        fs::path path;
        std::function<void(const fs::path&)> prepare;
        int coinsBefore;  // -1: absent
    };
    // The first path has no parent directories, so opening must create them. In the last case, the
    // store opened by `Open(p)` is a temporary that closes at the end of its statement, before the
    // test opens the file itself.
    const std::vector<Case> cases{
        {"directories missing", dir_ / "a" / "b" / "c" / "prefs.db", [](const fs::path&) {}, -1},
        {"zero-byte file", dir_ / "zero" / "prefs.db",
         [](const fs::path& p) {
             fs::create_directories(p.parent_path());
             WriteFile(p, "");
         },
         -1},
        {"existing store", dir_ / "existing" / "prefs.db",
         [this](const fs::path& p) { Open(p)->SetInt("Coins", 40); }, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(c.path);
        const int coinsBefore = c.coinsBefore;
        {
            auto p = Open(c.path);
            ASSERT_TRUE(p->IsPersistent());
            EXPECT_EQ(p->GetInt("Coins", -1), coinsBefore);
            p->SetInt("gemsCount", 3);
        }
        auto p = Open(c.path);
        EXPECT_EQ(p->GetInt("gemsCount"), 3);
        EXPECT_EQ(p->GetInt("Coins", -1), coinsBefore);
        // A file of zero bytes counts as a new store, so nothing may be moved aside for it.
        EXPECT_TRUE(CorruptCopies(c.path.parent_path()).empty());
    }
    EXPECT_TRUE(log_.errors.empty()) << log_.errors.front();
}

TEST_F(PrefsFile, AFileThatIsNotAStoreIsMovedAsideAndAFreshStoreMade) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    // The cases fail at different depths: no SQLite file at all, a valid database without the
    // table, a table with other columns, and a proper store with a ruined part further in.
    const std::vector<Case> cases{
        {"random bytes", [](const fs::path& p) { WriteFile(p, RandomBytes(8192, 1)); }},
        {"another program's database",
         [](const fs::path& p) {
             MakeDatabase(p,
                          "CREATE TABLE scores(name TEXT, points INTEGER);"
                          "INSERT INTO scores VALUES('ann', 12);");
         }},
        {"prefs table of another shape",
         [](const fs::path& p) {
             MakeDatabase(p,
                          "CREATE TABLE prefs(key TEXT PRIMARY KEY, value);"
                          "INSERT INTO prefs VALUES('Coins', 5);");
         }},
        {"damaged pages",
         [](const fs::path& p) {
             {
                 // Building the good store logs here, so its lines do not mix with those the test
                 // counts.
                 CapturedLog quiet;
                 auto store = dl::OpenPrefs(p, quiet.log);
                 store->Transaction([&] {
                     // 300 values of 40 characters come to at least 12,000 bytes, so the file is
                     // sure to reach past the range overwritten below. One transaction makes this
                     // a single commit instead of 300.
                     for (int i = 0; i < 300; ++i)
                         store->SetString("key" + std::to_string(i), std::string(40, 'x'));
                 });
             }
             std::string bytes = ReadFile(p);
             // Makes sure that bytes 4096 to 8191 exist. The replacement has the same length, so
             // the file's size and its first 4096 bytes, with the SQLite header, stay as they
             // were.
             ASSERT_GT(bytes.size(), 8192u);
             bytes.replace(4096, 4096, RandomBytes(4096, 2));
             WriteFile(p, bytes);
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own directory, so the count of copies below belongs to that case
        // alone.
        const fs::path dir = dir_ / std::to_string(++n);
        const fs::path path = dir / "prefs.db";
        fs::create_directories(dir);
        c.make(path);
        // Read before opening, as the reference for the copy, which must match it byte for byte.
        const std::string original = ReadFile(path);
        // A WAL left beside the file belongs to it and must never be replayed into the new store.
        const std::string staleWal = RandomBytes(4096, 3);
        WriteFile(dir / "prefs.db-wal", staleWal);
        log_.errors.clear();

        {
            auto p = Open(path);
            ASSERT_TRUE(p->IsPersistent());
            EXPECT_TRUE(p->Dump().empty());
            EXPECT_EQ(p->GetInt("gemsCount", 2), 2);
            p->SetInt("Coins", 1);
        }
        const auto copies = CorruptCopies(dir);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(IsCopyName(copies[0].filename().string())) << copies[0].filename();
        EXPECT_EQ(ReadFile(copies[0]), original);
        // Holds whether the old WAL was removed or replaced, since a missing file reads as an
        // empty string.
        EXPECT_NE(ReadFile(dir / "prefs.db-wal"), staleWal);

        ASSERT_EQ(log_.errors.size(), 1u);
        EXPECT_NE(log_.errors[0].find(path.string()), std::string::npos) << log_.errors[0];
        EXPECT_NE(log_.errors[0].find(copies[0].string()), std::string::npos) << log_.errors[0];

        // The fresh store is a real one, and is not taken for corrupt in turn.
        auto p = Open(path);
        EXPECT_EQ(p->GetInt("Coins"), 1);
        // The count was 1 after the first opening, so a second complaint about the fresh store
        // would make it 2.
        EXPECT_EQ(log_.errors.size(), 1u);
    }
}

// Copies kept before a write over entries the store could not use.
std::vector<fs::path> KeptCopies(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.find(".bad-entry-") != std::string::npos && !name.ends_with("-wal") &&
            !name.ends_with("-shm"))
            found.push_back(e.path());
    }
    return found;
}

// What one row of a store file holds, read with SQLite itself.
std::string RowOf(const fs::path& path, const char* key) {
    sqlite3* db = nullptr;
    // Opened read-only, so looking at a file cannot change it.
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    // Joins type, int and text with colons, with an empty place for NULL: an int 8 gives "0:8:",
    // the text 'lots' gives "2::lots". The float column is left out. The cast lets a key stored as
    // a blob be found by its text.
    sqlite3_prepare_v2(db,
                       "SELECT type || ':' || coalesce(ival, '') || ':' || coalesce(sval, '') "
                       "FROM prefs WHERE CAST(key AS TEXT) = ?1",
                       -1, &s, nullptr);
    sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
    // The text belongs to the statement, so it is copied into `row` before the statement is
    // finalized. Finalizing comes before closing because `sqlite3_close` refuses while a statement
    // is open.
    std::string row = sqlite3_step(s) == SQLITE_ROW
                          ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0))
                          : "absent";
    sqlite3_finalize(s);
    sqlite3_close(db);
    return row;
}

// A store that can be read is kept when one of its entries cannot be used: that key reads as the
// caller's default, one line names it, and a copy of the file is kept before the first write over
// it. The others read as stored.
TEST_F(PrefsFile, AReadableStoreWithAnEntryItCannotUseIsKept) {
    // The game's check: "Coins" is an int.
    const dl::EntryCheck check = [](std::string_view key,
                                    const PrefValue& v) -> std::optional<std::string> {
        // The returned text is the reason the store puts in brackets after the key in its error
        // line. `nullopt` accepts the entry.
        if (key == "Coins" && v.index() != 0) return "not an int";
        return std::nullopt;
    };
    constexpr const char* kTable =
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ival INTEGER, "
        "fval REAL, sval TEXT);";
    struct Case {
        const char* name;
        std::string sql;  // with a good row for gemsCount
        const char* why;  // in the error line
        const char* row;  // the bad row, as RowOf reads it
    };
    const std::string good = "INSERT INTO prefs VALUES('gemsCount', 0, 7, NULL, NULL);";
    // 4294967296 is 2 to the power of 32, and its low 32 bits are zero, so a store that merely cut
    // it down would read a plausible 0. The last case also has an extra column, which alone must
    // not make the table foreign. The good row in each case shows that one bad entry does not cost
    // the others.
    const std::vector<Case> cases{
        {"a type of no value",
         kTable + good + "INSERT INTO prefs VALUES('Coins', 7, 5, NULL, NULL);",
         "its type is not 0, 1 or 2", "7:5:"},
        {"an int past 32 bits",
         kTable + good + "INSERT INTO prefs VALUES('Coins', 0, 4294967296, NULL, NULL);",
         "an int past 32 bits", "0:4294967296:"},
        {"text where the check wants an int",
         kTable + good + "INSERT INTO prefs VALUES('Coins', 2, NULL, NULL, 'lots');", "not an int",
         "2::lots"},
        {"a key that is no text",
         kTable + good + "INSERT INTO prefs VALUES(CAST('Coins' AS BLOB), 0, 9, NULL, NULL);",
         "its key is not text", "0:9:"},
        {"a column more and an int past 32 bits",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ival "
         "INTEGER, fval REAL, sval TEXT, note TEXT);"
         "INSERT INTO prefs VALUES('gemsCount', 0, 7, NULL, NULL, 'x');"
         "INSERT INTO prefs VALUES('Coins', 0, -4294967296, NULL, NULL, 'y');",
         "an int past 32 bits", "0:-4294967296:"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = dir_ / ("kept" + std::to_string(++n));
        fs::create_directories(dir);
        const fs::path path = dir / "prefs.db";
        MakeDatabase(path, c.sql.c_str());
        log_.errors.clear();
        {
            auto p = dl::OpenPrefs(path, log_.log, check);
            ASSERT_TRUE(p->IsPersistent());
            EXPECT_EQ(p->GetInt("gemsCount"), 7);
            EXPECT_EQ(p->GetInt("Coins", 42), 42) << "the default";
            // An unusable entry counts as absent, although its row is still in the file.
            EXPECT_FALSE(p->HasKey("Coins"));
            ASSERT_EQ(log_.errors.size(), 1u);
            EXPECT_NE(log_.errors[0].find("\"Coins\" (" + std::string(c.why) + ")"),
                      std::string::npos)
                << log_.errors[0];
            // Changes the good entry from 7 to 8 before the bad one is touched. The copy is later
            // expected to hold 8, which shows that it is made at the first write over the bad
            // entry and not at opening.
            p->SetInt("gemsCount", 8);
            EXPECT_TRUE(KeptCopies(dir).empty()) << "no copy for a write over a good entry";
            p->SetInt("Coins", 100);
            // By now the entry is a good one, so this second write must not make another copy.
            p->SetInt("Coins", 101);
            EXPECT_EQ(p->GetInt("Coins"), 101);
        }
        EXPECT_TRUE(CorruptCopies(dir).empty()) << "nothing was set aside";
        const auto copies = KeptCopies(dir);
        ASSERT_EQ(copies.size(), 1u) << "one copy, before the first write over the entry";
        EXPECT_EQ(RowOf(copies[0], "Coins"), c.row) << "the copy holds the entry as it was";
        EXPECT_EQ(RowOf(copies[0], "gemsCount"), "0:8:") << "and the rest as it was then";
        EXPECT_EQ(RowOf(path, "gemsCount"), "0:8:");
    }
}

// How many rows of the file's prefs table hold `key`.
int RowsOf(const fs::path& path, const char* key) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs WHERE key = ?1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
    const int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

TEST_F(PrefsFile, ATableWithoutAKeyIsRebuiltKeepingTheLatestRowOfEachKey) {
    // Rows written over and over by something that took every write of "Coins" as a new row.
    constexpr const char* kThreeCoins =
        "INSERT INTO prefs VALUES('Coins', 0, 5, NULL, NULL);"
        "INSERT INTO prefs VALUES('Coins', 1, NULL, 6.5, NULL);"
        "INSERT INTO prefs VALUES('Coins', 0, 7, NULL, NULL);";
    struct Case {
        const char* name;
        const char* table;
        const char* coins;
        int dropped;  // -1: the table is keyed and left as it is
    };
    const Case cases[] = {
        {"no key at all",
         "CREATE TABLE prefs(key TEXT, type INTEGER, ival INTEGER, fval REAL, sval TEXT);",
         kThreeCoins, 2},
        {"a key shared with another column",
         "CREATE TABLE prefs(key TEXT, type INTEGER, ival INTEGER, fval REAL, sval TEXT, "
         "PRIMARY KEY(key, type));",
         "INSERT INTO prefs VALUES('Coins', 1, NULL, 6.5, NULL);"
         "INSERT INTO prefs VALUES('Coins', 0, 7, NULL, NULL);",
         1},
        {"a unique index of its own",
         "CREATE TABLE prefs(key TEXT, type INTEGER, ival INTEGER, fval REAL, sval TEXT); "
         "CREATE UNIQUE INDEX one_per_key ON prefs(key);",
         "INSERT INTO prefs VALUES('Coins', 0, 7, NULL, NULL);", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path_);
        log_.errors.clear();
        const std::string sql = std::string(c.table) +
                                "INSERT INTO prefs VALUES('Note', 2, NULL, NULL, 'kept');" +
                                c.coins;
        MakeDatabase(path_, sql.c_str());
        {
            auto prefs = Open(path_);
            EXPECT_TRUE(prefs->IsPersistent());
            EXPECT_EQ(prefs->GetInt("Coins"), 7) << "the latest row";
            EXPECT_EQ(prefs->GetString("Note"), "kept");
            for (int v : {100, 200, 300}) prefs->SetInt("Coins", v);
        }
        EXPECT_EQ(RowsOf(path_, "Coins"), 1) << "a write replaces the key's row";
        EXPECT_EQ(Open(path_)->GetInt("Coins"), 300);
        ASSERT_EQ(log_.errors.size(), c.dropped >= 0 ? 1u : 0u);
        if (c.dropped >= 0) {
            const std::string said = "rebuilt it with one row per key (2 kept, " +
                                     std::to_string(c.dropped) + " older rows dropped)";
            EXPECT_NE(log_.errors[0].find(said), std::string::npos) << log_.errors[0];
        }
    }
}

// Another program holding the file locked, the way a database browser or a backup does: in the
// rollback journal's mode, an exclusive lock with a change under way.
class Locker {
  public:
    explicit Locker(const fs::path& path) {
        sqlite3_open(path.c_str(), &db_);
        Exec("PRAGMA journal_mode = DELETE");
        Exec("BEGIN EXCLUSIVE");
        Exec("UPDATE prefs SET ival = ival");
    }
    ~Locker() { Release(); }
    void Release() {
        if (!db_) return;
        Exec("COMMIT");
        sqlite3_close(db_);
        db_ = nullptr;
    }

  private:
    void Exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), 0); }
    sqlite3* db_ = nullptr;
};

TEST_F(PrefsFile, AStoreLockedAtLaunchIsWrittenOnceTheLockIsGoneOrSaysItWasNot) {
    for (const bool released : {true, false}) {
        SCOPED_TRACE(released ? "released" : "held to the end");
        fs::remove(path_);
        log_.errors.clear();
        Open(path_)->SetInt("Coins", 5);
        Locker locker(path_);
        double now = 0.0;
        {
            auto game = Open(path_);  // waits as long as a commit may, then goes on without
            game->SetClock([&now] { return now; });
            ASSERT_EQ(log_.errors.size(), 1u);
            EXPECT_NE(log_.errors[0].find("until the lock is gone"), std::string::npos)
                << log_.errors[0];
            EXPECT_EQ(game->GetInt("Coins"), 5) << "what the file held";
            EXPECT_FALSE(game->IsPersistent()) << "the prefs command refuses it";
            game->Transaction([&] { game->SetInt("Coins", game->GetInt("Coins") + 30); });
            game->SetString("Note", "this session");
            now = 1.5;
            game->Poll();  // still locked: tried without waiting
            EXPECT_EQ(game->GetInt("Coins"), 35);
            EXPECT_FALSE(game->WriteFailure().empty());
            if (released) {
                locker.Release();
                now = 2.0;
                game->Poll();  // within a second of the last try: not yet
                EXPECT_FALSE(game->IsPersistent());
                now = 2.6;
                game->Poll();
                EXPECT_TRUE(game->IsPersistent());
                EXPECT_EQ(Open(path_)->GetInt("Coins"), 35) << "written as soon as it could be";
                game->SetInt("Coins", 36);  // and every write after goes straight to the file
                EXPECT_EQ(Open(path_)->GetInt("Coins"), 36);
            }
        }
        if (released) {
            EXPECT_EQ(log_.errors.size(), 1u);
            auto file = Open(path_);
            EXPECT_EQ(file->GetInt("Coins"), 36);
            EXPECT_EQ(file->GetString("Note"), "this session");
        } else {
            ASSERT_EQ(log_.errors.size(), 2u);
            EXPECT_NE(log_.errors[1].find("changes were not saved"), std::string::npos)
                << log_.errors[1];
            locker.Release();
            EXPECT_EQ(Open(path_)->GetInt("Coins"), 5);
        }
    }
}

// What the store takes in from another connection's commits is announced, once per refresh that
// found one; its own writes and a refresh that found nothing new are not.
TEST_F(PrefsFile, TakingInAnotherConnectionsCommitIsAnnouncedAndNothingElseIs) {
    auto game = Open(path_);
    double now = 0.0;
    game->SetClock([&now] { return now; });
    int told = 0;
    std::int32_t coinsWhenTold = -1;
    auto connection = game->externalChanges().Connect([&] {
        ++told;
        coinsWhenTold = game->GetInt("Coins");
    });
    auto command = Open(path_);

    game->SetInt("Coins", 10);
    game->Transaction([&] { game->SetInt("Coins", game->GetInt("Coins") + 1); });
    now = 1.0;
    game->Poll();
    EXPECT_EQ(told, 0) << "the store's own writes";

    // The store notices another connection's commit at its next poll (the WAL index moved).
    command->SetInt("Coins", 500);
    now = 1.01;
    game->Poll();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(coinsWhenTold, 500) << "told once the cache holds it";
    now = 2.0;
    game->Poll();
    EXPECT_EQ(told, 1) << "nothing new in the file";

    // A transaction looks at the file at once, under its write lock.
    command->SetInt("Coins", 700);
    game->Transaction([&] { game->SetInt("Coins", game->GetInt("Coins") + 5); });
    EXPECT_EQ(told, 2);
    EXPECT_EQ(coinsWhenTold, 700) << "before the transaction's own writes";

    connection.Disconnect();
    command->SetInt("Coins", 900);
    now = 3.0;
    game->Poll();
    EXPECT_EQ(told, 2) << "a listener gone hears nothing";
    EXPECT_EQ(game->GetInt("Coins"), 900);
}

// Both openings can fall within the same second, where a name made from the time alone would be
// the same twice and one copy would replace the other.
TEST_F(PrefsFile, EveryFileMovedAsideKeepsACopyOfItsOwn) {
    const std::string first = RandomBytes(1024, 10);
    const std::string second = RandomBytes(1024, 11);
    WriteFile(path_, first);
    (void)Open(path_);
    WriteFile(path_, second);
    (void)Open(path_);

    const auto copies = CorruptCopies(dir_.path());
    ASSERT_EQ(copies.size(), 2u);
    std::vector<std::string> contents{ReadFile(copies[0]), ReadFile(copies[1])};
    // The order of the names need not be the order of the moves, so the contents are compared as a
    // sorted set.
    std::sort(contents.begin(), contents.end());
    std::vector<std::string> expected{first, second};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(contents, expected);
    EXPECT_EQ(log_.errors.size(), 2u);
}

TEST_F(PrefsFile, AnUnusableLocationFallsBackToMemoryWithOneError) {
    struct Case {
        const char* name;
        fs::path path;
        std::function<void(const fs::path&)> prepare;
        // What must still be there, untouched, afterwards.
        fs::path keep;
    };
    // In the first case "file" is a regular file, so no directory can be made below it. In the
    // second the path itself is a directory, and the file inside it shows whether that directory
    // was moved or emptied.
    const std::vector<Case> cases{
        {"a regular file where the directory should be", dir_ / "file" / "sub" / "prefs.db",
         [](const fs::path& p) { WriteFile(p.parent_path().parent_path(), "not a dir"); },
         dir_ / "file"},
        {"a directory where the file should be", dir_ / "dir" / "prefs.db",
         [](const fs::path& p) {
             fs::create_directories(p);
             WriteFile(p / "inside", "not a dir");
         },
         dir_ / "dir" / "prefs.db" / "inside"},
    };
    // Where a wrongly moved-aside location would show up.
    const auto parentOf = [](const Case& c) { return c.path.parent_path(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(c.path);
        const std::string kept = ReadFile(c.keep);
        // Opening twice shows that a fallback store starts empty each time, and that the second
        // attempt reports the problem again instead of staying silent.
        for (int open = 1; open <= 2; ++open) {
            log_.errors.clear();
            auto p = Open(c.path);
            ASSERT_NE(p, nullptr);
            EXPECT_FALSE(p->IsPersistent());
            ASSERT_EQ(log_.errors.size(), 1u);
            EXPECT_NE(log_.errors[0].find(c.path.string()), std::string::npos) << log_.errors[0];
            // Nothing written in the first session reaches the second.
            EXPECT_FALSE(p->HasKey("Coins"));
            p->SetInt("Coins", 5);
            EXPECT_EQ(p->GetInt("Coins"), 5);
        }
        EXPECT_TRUE(fs::is_regular_file(c.keep));
        EXPECT_EQ(ReadFile(c.keep), kept);
        // In the first case the parent cannot exist, and iterating over it would throw, so copies
        // are looked for in the second case only.
        if (fs::is_directory(parentOf(c))) {
            EXPECT_TRUE(CorruptCopies(parentOf(c)).empty());
        }
    }
}

TEST_F(PrefsFile, AReadOnlyStoreIsReadIntoMemory) {
    // Root passes permission checks, so the store would open as writable and the expectations
    // below would not hold.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root from writing";
    struct Case {
        const char* name;
        fs::path lock;  // made read-only
    };
    const fs::path dir = dir_ / "store";
    const fs::path path = dir / "prefs.db";
    fs::create_directories(dir);
    Open(path)->SetInt("Coins", 5);

    for (const Case& c : {Case{"read-only directory", dir}, Case{"read-only file", path}}) {
        SCOPED_TRACE(c.name);
        // Kept so that exactly the old permissions return. Only the write bits are removed, so the
        // store can still be read.
        const auto before = fs::status(c.lock).permissions();
        fs::permissions(c.lock,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        log_.errors.clear();
        {
            auto p = Open(path);
            EXPECT_FALSE(p->IsPersistent());
            EXPECT_EQ(p->GetInt("Coins"), 5);
            p->SetInt("Coins", 6);
            EXPECT_EQ(p->GetInt("Coins"), 6);
        }
        // Restored before the fatal assertions that follow. If one of them returned early with the
        // directory still locked, the temporary directory could not be removed.
        fs::permissions(c.lock, before);
        ASSERT_EQ(log_.errors.size(), 1u);
        EXPECT_NE(log_.errors[0].find(path.string()), std::string::npos) << log_.errors[0];
        auto p = Open(path);
        EXPECT_TRUE(p->IsPersistent());
        // The 6 was written to memory only, so the file still holds 5 once it is writable again.
        EXPECT_EQ(p->GetInt("Coins"), 5);
        EXPECT_TRUE(CorruptCopies(dir).empty());
    }
}

TEST_F(PrefsFile, CommittedWritesSurviveTheProcessBeingKilled) {
    enum class Kill { AfterWrites, AfterTransaction, InsideTransaction, AfterNestedOne };
    struct Case {
        const char* name;
        Kill when;
        // Whether both writes must be in the file afterwards. They share one flag, as one without
        // the other would be a partial commit.
        bool kept;
    };
    const Case cases[] = {
        {"after plain writes", Kill::AfterWrites, true},
        {"after a transaction", Kill::AfterTransaction, true},
        {"inside a transaction", Kill::InsideTransaction, false},
        // A nested transaction that has ended waits for the outer one.
        {"after a nested transaction", Kill::AfterNestedOne, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir_ / std::to_string(++n) / "prefs.db";
        // The child kills itself with SIGKILL, which runs no destructors and no exit handlers, so
        // whatever the parent finds was committed before that moment and not at closing. The
        // `_exit` after it keeps the child from ever returning into the test runner.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child has its own memory, so lines added to its copy of `log_` would not reach
            // the parent in any case.
            CapturedLog childLog;
            auto p = dl::OpenPrefs(path, childLog.log);
            const auto writes = [&] {
                p->SetInt("Coins", 1234);
                p->SetString("M_time", "now");
            };
            switch (c.when) {
                case Kill::AfterWrites:
                    writes();
                    break;
                case Kill::AfterTransaction:
                    p->Transaction(writes);
                    break;
                case Kill::InsideTransaction:
                    p->Transaction([&] {
                        // The kill comes before the lambda returns, so `Transaction` has had no
                        // chance to commit.
                        writes();
                        ::raise(SIGKILL);
                    });
                    break;
                case Kill::AfterNestedOne:
                    p->Transaction([&] {
                        p->Transaction(writes);
                        ::raise(SIGKILL);
                    });
                    break;
            }
            ::raise(SIGKILL);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A child that ended in some other way, by a normal exit or another signal, did not test
        // what was meant, so the results are not looked at.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        auto p = Open(path);
        EXPECT_TRUE(p->IsPersistent());
        EXPECT_EQ(p->GetInt("Coins", -1), c.kept ? 1234 : -1);
        // Checked along with "Coins", so a commit of just one of the two would fail.
        EXPECT_EQ(p->HasKey("M_time"), c.kept);
    }
    EXPECT_TRUE(log_.errors.empty()) << log_.errors.front();
}

TEST_F(PrefsFile, AWriteTheDiskRefusesIsLoggedOnceAndKeptForTheSession) {
    // A child process with a small file-size limit stands in for a full disk. It reports the
    // first check that failed as its exit status.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        CapturedLog childLog;
        auto p = dl::OpenPrefs(path_, childLog.log);
        // The exit codes 10 to 15 number the child's checks, since a failed GoogleTest assertion
        // in the child would not be seen by the parent.
        if (!p->IsPersistent()) ::_exit(10);
        ::signal(SIGXFSZ, SIG_IGN);
        // 65,536 bytes for any file this process writes. It is set after opening, so creating the
        // store is not hindered, and SIGXFSZ is ignored, so a write past the limit fails with an
        // error instead of ending the process. The parent's own limit is unchanged.
        const rlimit limit{64 * 1024, 64 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(11);

        // 1,048,576 bytes, 16 times the limit, so the value cannot fit.
        const std::string huge(1 << 20, 'x');
        p->SetString("big", huge);
        // The second refusal must add no second log line, and the later value, with the "!", is
        // the one reads return for the rest of the session.
        p->SetString("big", huge + "!");
        if (childLog.errors.size() != 1) ::_exit(12);
        if (p->GetString("big") != huge + "!") ::_exit(13);

        // A transaction the disk refuses part of stays off the disk entirely. The value is larger
        // than SQLite's page cache, so the write itself fails, not only the commit.
        p->Transaction([&] {
            // Small enough to fit by itself, but it shares a transaction with a value that does
            // not, so it must stay off the disk while still reading as 1 in this session.
            p->SetInt("small", 1);
            p->SetString("big2", std::string(4 << 20, 'y'));
        });
        if (p->GetInt("small") != 1) ::_exit(14);
        if (childLog.errors.size() != 1) ::_exit(15);

        // Shows that earlier refusals do not switch the store to memory for good: a write that
        // fits still reaches the file. `_exit` then skips the store's destructor, so the value
        // cannot have been saved by closing.
        p->SetInt("after", 1);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_EQ(WEXITSTATUS(status), 0)
        << "the child's check numbered " << WEXITSTATUS(status) << " failed";

    auto p = Open(path_);
    EXPECT_EQ(p->GetInt("after"), 1);
    // Exactly one key: neither the large values nor "small" may appear.
    EXPECT_EQ(Keys(*p), (std::vector<std::string>{"after"}));
    EXPECT_TRUE(log_.errors.empty()) << log_.errors.front();
}

// ---------------------------------------------------------------------------------------------
// Where the store lives by default.

class ScopedEnv {
  public:
    // `name` is kept as a pointer, so it must outlive the object, as a string literal does. A null
    // `value` removes the variable for the scope.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied at once, because the pointer from `getenv` may be invalid after the variable is
        // changed. An empty `old_` means the variable was unset, which is different from set to an
        // empty string.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DefaultPrefsPath, UsesAnAbsoluteXdgDataHomeElseHome) {
    struct Case {
        const char* xdg;
        const char* expected;
    };
    // Unset, empty and relative values lead to the same fallback below the home directory.
    const Case cases[] = {
        {"/data/xdg", "/data/xdg/dashline/prefs.db"},
        {nullptr, "/home/p/.local/share/dashline/prefs.db"},
        {"", "/home/p/.local/share/dashline/prefs.db"},
        {"relative/data", "/home/p/.local/share/dashline/prefs.db"},
    };
    const ScopedEnv home("HOME", "/home/p");
    for (const auto& c : cases) {
        // A null pointer cannot be made into trace text, so the unset case gets a label.
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        // Lives for one round of the loop, so the next case starts from the original value, while
        // `home` stays in place throughout.
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(dl::DefaultPrefsPath(), fs::path(c.expected));
    }
}

#endif  // the desktop's store file

// Another process commits to the file (the prefs command beside a running game; in a browser,
// another page of the game, or here a second store on the same entries): this store's cache
// follows at its next poll, and a transaction that reads a value and writes a new one reads
// what the file holds, so the other commit is added to, never overwritten by a stale copy.
TEST_F(PrefsFile, ACommitOfAnotherConnectionIsNeverOverwrittenWithAStaleCopy) {
    auto game = Open(path_);
    game->SetInt("Coins", 10);
    game->SetInt("Best Score", 300);
    game->CoalesceWrites("Best Score");
    // The clock stands still, so the interval cannot run out during this test and 302 stays held
    // back through the poll.
    game->SetClock([] { return 0.0; });
    game->SetInt("Best Score", 301);  // committed: the first write of the interval
    game->SetInt("Best Score", 302);  // held back in the cache
    auto command = Open(path_);
    command->SetInt("Coins", 5000);
    command->SetString("Note", "from the shell");
    // Reads are answered from the cache, so another connection's commit does not show in the
    // middle of things, only after a poll or when a transaction starts.
    EXPECT_EQ(game->GetInt("Coins"), 10) << "the cache until the next poll";

    game->Poll();
    EXPECT_EQ(game->GetInt("Coins"), 5000);
    EXPECT_EQ(game->GetString("Note"), "from the shell");
    // The file still says 301 at this point. Refreshing the cache must take over the foreign
    // changes without replacing a newer value that this store has yet to write.
    EXPECT_EQ(game->GetInt("Best Score"), 302) << "a held-back write stays";

    // The other commit lands after the poll, right before the game banks a run's coins.
    command->SetInt("Coins", 7000);
    // The read sits inside the transaction, which is what makes it current: 7000 + 11 = 7011.
    // Working from the value of the last poll would give 5000 + 11 = 5011 and lose the other
    // commit.
    game->Transaction([&] { game->SetInt("Coins", game->GetInt("Coins") + 11); });
    EXPECT_EQ(game->GetInt("Coins"), 7011);
    // Closed before the checks, so what they read is what the file holds, including the 302 that
    // was held back.
    game.reset();
    EXPECT_EQ(Open(path_)->GetInt("Coins"), 7011);
    EXPECT_EQ(Open(path_)->GetInt("Best Score"), 302);
    EXPECT_TRUE(log_.errors.empty());
}

// ---------------------------------------------------------------------------------------------
// A key written every frame, coalesced.

class PrefsCoalesced : public PrefsFile {
  protected:
    // A store on a clock the test drives, with "Best Score" coalesced.
    [[nodiscard]] std::unique_ptr<dl::Prefs> OpenCoalesced(const fs::path& path) {
        auto p = Open(path);
        // The store reads the time through this fixture, so changing `now_` moves its clock. The
        // store must not outlive the fixture.
        p->SetClock([this] { return now_; });
        p->CoalesceWrites("Best Score");
        return p;
    }
    // What another process would read from the file now.
    [[nodiscard]] std::int32_t OnDisk(const std::string& key) {
        // Opens a second store on the same file, so it sees what is committed but not what the
        // first one holds back. -1 stands for a missing key.
        return Open(path_)->GetInt(key, -1);
    }

    // In seconds. Tests step it by hand.
    double now_ = 100.0;
};

TEST_F(PrefsCoalesced, ReadersSeeEveryWriteTheDiskAFewTimesASecond) {
    auto p = OpenCoalesced(path_);
    std::vector<std::int32_t> seenOnDisk;
    // One second at 64 frames a second (a step the clock adds up exactly).
    for (int frame = 1; frame <= 64; ++frame) {
        p->SetInt("Best Score", frame);
        EXPECT_EQ(p->GetInt("Best Score"), frame);
        if (frame % 20 == 0) {
            // Any other key is committed at once, however often it is written.
            p->SetInt("Coins", frame);
            p->SetInt("Coins", frame + 1);
            EXPECT_EQ(OnDisk("Coins"), frame + 1);
        }
        const std::int32_t disk = OnDisk("Best Score");
        if (seenOnDisk.empty() || seenOnDisk.back() != disk) seenOnDisk.push_back(disk);
        now_ += 1.0 / 64.0;
    }
    // Committed at the first write, then at the first write 0.25 s after each commit.
    EXPECT_EQ(seenOnDisk, (std::vector<std::int32_t>{1, 17, 33, 49}));

    // Writes stop: the next poll after the interval commits the last one; Flush does at once.
    p->Poll();
    EXPECT_EQ(OnDisk("Best Score"), 64);
    p->SetInt("Best Score", 65);
    p->Poll();
    EXPECT_EQ(OnDisk("Best Score"), 64) << "too early";
    p->Flush();
    EXPECT_EQ(OnDisk("Best Score"), 65);

    // A transaction takes what was held back first and commits the key with the rest.
    now_ += 1.0;
    p->SetInt("Best Score", 66);
    p->SetInt("Best Score", 67);  // held back
    p->Transaction([&] {
        p->SetInt("Best Score", 68);
        p->SetInt("Coins", 7);
    });
    EXPECT_EQ(OnDisk("Best Score"), 68);
    EXPECT_EQ(OnDisk("Coins"), 7);
    // A reset drops what was held back.
    p->SetInt("Best Score", 69);
    p->DeleteAll();
    p->Flush();
    EXPECT_EQ(OnDisk("Best Score"), -1);
    EXPECT_TRUE(log_.errors.empty()) << log_.errors.front();
}

// How many commits another connection has seen land in the file since `db` was opened.
std::int64_t DataVersion(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &s, nullptr);
    const std::int64_t v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    return v;
}

// Writing the best score it already holds commits nothing, at any poll: a frame where the score
// did not change costs the disk nothing. A new score is committed as before.
TEST_F(PrefsCoalesced, TheSameValueAgainCommitsNothing) {
    auto p = OpenCoalesced(path_);
    p->SetInt("Best Score", 10);
    sqlite3* watcher = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &watcher, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const std::int64_t before = DataVersion(watcher);
    for (int frame = 0; frame < 64; ++frame) {
        p->SetInt("Best Score", 10);
        p->Poll();
        now_ += 1.0 / 32.0;
    }
    p->Flush();
    EXPECT_EQ(DataVersion(watcher), before) << "no commit for a score that stayed";
    p->SetInt("Best Score", 11);
    EXPECT_NE(DataVersion(watcher), before);
    EXPECT_EQ(OnDisk("Best Score"), 11);
    sqlite3_close(watcher);

    // A value waiting for its interval, written again as the interval ends, is committed by that
    // write, as any other would be: a game killed right after it has it on disk.
    now_ += 1.0;
    p->SetInt("Best Score", 12);  // committed at once
    now_ += 0.1;
    p->SetInt("Best Score", 13);  // waits
    now_ += dl::Prefs::kCoalesceInterval;
    p->SetInt("Best Score", 13);
    EXPECT_EQ(OnDisk("Best Score"), 13) << "before any poll";
}

// Frames in the file's write-ahead log so far (none is checkpointed before a thousand): each is a
// page of the file and its header.
std::uintmax_t LoggedFrames(const fs::path& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &s, nullptr);
    const auto page = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_finalize(s);
    sqlite3_close(db);
    const fs::path wal = path.string() + "-wal";
    return page > 0 ? fs::file_size(wal) / static_cast<std::uintmax_t>(page + 24) : 0;
}

// A key written again is changed where it stands: each commit of it writes one page to the log
// (the row's), not two (a new row, and the key's index pointing at it).
TEST_F(PrefsFile, AKeyWrittenAgainCommitsOnePage) {
    auto p = Open(path_);
    for (int i = 0; i < 20; ++i) p->SetInt("Filler " + std::to_string(i), i);
    p->SetInt("Best Score", 1);
    const std::uintmax_t before = LoggedFrames(path_);
    ASSERT_GT(before, 0u);
    for (int score = 2; score <= 11; ++score) p->SetInt("Best Score", score);
    EXPECT_EQ(LoggedFrames(path_) - before, 10u) << "ten commits, a page each";
    EXPECT_EQ(Open(path_)->GetInt("Best Score"), 11);
}

// Another connection's commit is in this store's cache before any write of its own, without a
// poll between, and its own commits never pass for it: whatever the order of the two stores'
// commits, the next write, or the next poll an interval on, shows the other's. A poll of a store
// nobody else writes to changes nothing.
TEST_F(PrefsFile, AnotherConnectionsCommitIsSeenBeforeAnyWrite) {
    auto game = Open(path_);
    game->CoalesceWrites("Best Score");
    double now = 0.0;
    game->SetClock([&now] { return now; });
    game->SetInt("Coins", 10);
    auto command = Open(path_);
    struct Step {
        const char* name;
        std::function<void()> gameWrites;  // right after the command's commit
    };
    int n = 0;
    const Step steps[] = {
        {"a write of another key", [&] { game->SetInt("gemsCount", ++n); }},
        {"a commit of the held-back key",
         [&] {
             now += 1.0;
             game->SetInt("Best Score", ++n);
         }},
        {"a transaction", [&] { game->Transaction([&] { game->SetInt("gemsCount", ++n); }); }},
        {"a poll an interval on",
         [&] {
             now += dl::Prefs::kCoalesceInterval;
             game->Poll();
         }},
        {"a reset", [&] { game->DeleteAll(); }},
    };
    int coins = 100;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The game commits, the command commits just after, then the game again.
        game->SetInt("Magnets", ++n);
        command->SetInt("Coins", ++coins);
        step.gameWrites();
        if (std::string(step.name) != "a reset") {
            EXPECT_EQ(game->GetInt("Coins"), coins) << "read before the game's own write";
        }
        game->SetInt("Hover Board", ++n);
        command->SetInt("Coins", ++coins);
        now += dl::Prefs::kCoalesceInterval;
        game->Poll();
        EXPECT_EQ(game->GetInt("Coins"), coins) << "the game's commit did not hide it";
    }
    const auto quiet = game->Dump();
    for (int i = 0; i < 10; ++i) game->Poll();
    EXPECT_EQ(game->Dump().size(), quiet.size());
    EXPECT_TRUE(log_.errors.empty());
}

// The test of a killed process starts a child process: not under node.
#ifndef __EMSCRIPTEN__

// Killed at any moment of a record run, the store has lost at most the last 0.25 s of the best
// score, and nothing of any other key.
TEST_F(PrefsCoalesced, AKilledProcessLosesAtMostAQuarterSecondOfTheCoalescedKey) {
    enum class End { MidRun, AfterFlush, AfterQuietPoll, ClosedNormally };
    struct Case {
        const char* name;
        End end;
        int frames;
    };
    // With 15 frames to the quarter second, commits fall at frames 1, 16, 31 and so on up to 106,
    // so the second case stops right at one and the first stops between two.
    const Case cases[] = {
        {"killed mid-run", End::MidRun, 100},
        {"killed mid-run, just after a commit", End::MidRun, 106},
        {"killed right after a state change flushed", End::AfterFlush, 100},
        {"killed after the writes stopped and a poll passed", End::AfterQuietPoll, 100},
        {"closed normally", End::ClosedNormally, 100},
    };
    constexpr double kFrame = 1.0 / 60.0;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir_ / std::to_string(++n) / "prefs.db";
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child works on its own copy of the fixture, so the time it adds to `now_` is not
            // seen by the parent and the next case starts at 100.0 again.
            auto p = OpenCoalesced(path);
            for (int frame = 1; frame <= c.frames; ++frame) {
                p->SetInt("Best Score", frame * 10);
                // The plain keys are written at other rhythms than the score, so their commits
                // fall inside its intervals.
                if (frame % 9 == 0) p->SetInt("Coins", frame);
                if (frame % 25 == 0) p->SetString("M_time", std::to_string(frame));
                p->Poll();
                now_ += kFrame;
            }
            switch (c.end) {
                case End::MidRun:
                    break;
                case End::AfterFlush:
                    p->Flush();
                    break;
                case End::AfterQuietPoll:
                    // Longer than the 0.25 s interval, so the poll has to write the value that was
                    // waiting although no new write arrives.
                    now_ += 0.3;
                    p->Poll();
                    break;
                case End::ClosedNormally:
                    // Destroying the store must write what was held back. The kill that follows
                    // then has nothing left to lose.
                    p.reset();
                    break;
            }
            ::raise(SIGKILL);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        auto p = Open(path);
        const int last = c.frames * 10;
        const int best = p->GetInt("Best Score", -1);
        if (c.end == End::MidRun) {
            // Within a quarter second of frames of the last value, and never ahead of it.
            EXPECT_LE(best, last);
            // 0.25 s is 15 frames of 10 points, so after 100 frames the file must hold between 850
            // and 1000.
            EXPECT_GE(best, last - 10 * static_cast<int>(std::ceil(0.25 / kFrame)));
        } else {
            EXPECT_EQ(best, last);
        }
        // Integer division finds the last frame that wrote the key. For 100 frames that is 99 for
        // "Coins" and 100 for "M_time", and the same for 106. These must match exactly, with no
        // allowance for lost time.
        EXPECT_EQ(p->GetInt("Coins", -1), c.frames / 9 * 9);
        EXPECT_EQ(p->GetString("M_time"), std::to_string(c.frames / 25 * 25));
    }
    EXPECT_TRUE(log_.errors.empty()) << log_.errors.front();
}

#endif  // a child process

}  // namespace
