/*
 * Keeps the best attempt of each recent day and saves them all as one block of bytes, either in a
 * file or as base64 text in the settings store. Load and InPrefs set the destination first, then
 * pass the bytes to Read, which takes in the runs that decode. Offer is the one way to add a
 * result later: it drops old days, compares scores, sorts and then calls Write. Bytes builds what
 * Read parses, so the two must change together.
 */
#include "app/daily_store.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/daily_run.hpp"
#include "platform/file_bytes.hpp"
#include "platform/prefs.hpp"

namespace dl::app {

namespace {

// The length is spelled out and must match the literal, as Read compares exactly this many bytes.
constexpr std::string_view kMagic{"DLDAYS\x1a", 7};
// Room for eight runs of the largest size, above the seven days kept, which leaves space for the
// header and the lengths.
constexpr std::size_t kMaxStoreBytes = 8 * kMaxDlrunBytes;

// Needs a date already checked by IsDailyDate, because stoi throws on text that isn't a number.
std::chrono::sys_days Day(const std::string& date) {
    const int y = std::stoi(date.substr(0, 4));
    const unsigned m = static_cast<unsigned>(std::stoi(date.substr(5, 2)));
    const unsigned d = static_cast<unsigned>(std::stoi(date.substr(8, 2)));
    return std::chrono::sys_days{std::chrono::year{y} / std::chrono::month{m} /
                                 std::chrono::day{d}};
}

// Writes seven bits a byte, lowest first, with the top bit set on all but the last: 300 becomes
// 0xAC 0x02.
void PutVarint(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out += static_cast<char>((v & 0x7f) | 0x80);
        v >>= 7;
    }
    out += static_cast<char>(v);
}

}  // namespace

// A digit's position is its six-bit value, so this one table serves both directions.
constexpr std::string_view kDigits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string ToBase64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The step through unsigned char matters: a negative char would be sign-extended and fill
        // the higher bits with ones.
        std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
        // The last group may hold one or two bytes, and padding fills it to four digits: "Ma"
        // gives "TWE=".
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += n > 1 ? kDigits[(v >> 6) & 63] : '=';
        out += n > 2 ? kDigits[v & 63] : '=';
    }
    return out;
}

std::optional<std::string> FromBase64(std::string_view text) {
    // Padded base64 comes in groups of four. Empty text passes and gives empty bytes, not a
    // failure.
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '=') {
            if (i + 2 < text.size()) return std::nullopt;  // only at the end
            break;
        }
        const auto at = kDigits.find(c);
        if (at == std::string_view::npos) return std::nullopt;
        bits = (bits << 6) | static_cast<std::uint32_t>(at);
        count += 6;
        // A byte is written once eight bits have gathered. For "TWE=" the counts run 6, 12, 10:
        // two bytes come out, and the two bits left over are dropped.
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xff);
        }
    }
    return out;
}

bool PutStoredBytes(Prefs& prefs, std::string_view key, std::string_view bytes, std::string* why) {
    prefs.SetString(key, ToBase64(bytes));
    // SetString's result isn't used here; the failure is asked for afterwards, so this order must
    // stay.
    if (const std::string failure = prefs.WriteFailure(); !failure.empty()) {
        if (why) *why = "the settings store: " + failure;
        return false;
    }
    return true;
}

// Goes through calendar days, so month ends and leap years count properly: 2024-02-28 to
// 2024-03-01 is 2. The result is negative when `to` is earlier, and 0 when either date is
// malformed, which also keeps such text away from Day.
int DaysBetween(const std::string& from, const std::string& to) {
    if (!IsDailyDate(from) || !IsDailyDate(to)) return 0;
    return static_cast<int>((Day(to) - Day(from)).count());
}

DailyStore DailyStore::Load(const std::string& path, const DlrunExpect& expect,
                            std::vector<std::string>* problems) {
    DailyStore store;
    // Set before anything can fail, so a store that starts afresh after damage still writes to
    // this path at the next change.
    store.path_ = path;
    auto problem = [&](const std::string& why) {
        if (problems) problems->push_back(path + ": " + why);
    };
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return store;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // The size is checked before the read, so an oversized file is never loaded into memory.
    if (ec || size > kMaxStoreBytes) {
        problem("cannot be read or is too large; the daily results start afresh");
        return store;
    }
    const std::optional<std::string> bytes = ReadFileBytes(path, static_cast<std::size_t>(size));
    if (!bytes) {
        problem("cannot be read; the daily results start afresh");
        return store;
    }
    store.Read(*bytes, path, expect, problems);
    return store;
}

DailyStore DailyStore::InPrefs(Prefs& prefs, const DlrunExpect& expect,
                               std::vector<std::string>* problems) {
    DailyStore store;
    store.prefs_ = &prefs;
    const std::string where = "the stored " + std::string(kDailyResultsKey);
    const std::string text = prefs.GetString(kDailyResultsKey);
    if (text.empty()) return store;
    const std::optional<std::string> bytes = FromBase64(text);
    if (!bytes || bytes->size() > kMaxStoreBytes) {
        if (problems) problems->push_back(where + ": damaged; the daily results start afresh");
        return store;
    }
    store.Read(*bytes, where, expect, problems);
    return store;
}

void DailyStore::Read(const std::string& bytes, const std::string& where, const DlrunExpect& expect,
                      std::vector<std::string>* problems) {
    auto problem = [&](const std::string& why) {
        if (problems) problems->push_back(where + ": " + why);
    };
    if (bytes.substr(0, kMagic.size()) != kMagic) {
        problem("not a file of daily results; they start afresh");
        return;
    }
    std::size_t at = kMagic.size();
    auto varint = [&](std::uint64_t& v) {
        v = 0;
        // Stops after ten bytes or at the end of the data, and reports false if no closing byte
        // was met.
        for (int shift = 0; shift < 64 && at < bytes.size(); shift += 7) {
            const auto c = static_cast<unsigned char>(bytes[at++]);
            v |= static_cast<std::uint64_t>(c & 0x7f) << shift;
            if (!(c & 0x80)) return true;
        }
        return false;
    };
    std::uint64_t count = 0;
    if (!varint(count)) count = 0;
    // The count comes from the file, so the loop has its own ceiling besides.
    for (std::uint64_t i = 0; i < count && i < 64; ++i) {
        std::uint64_t len = 0;
        // Compared with the bytes left, since `at` never passes the end; adding `len` to `at`
        // could overflow with a huge length.
        if (!varint(len) || len > bytes.size() - at) {
            problem("cut short after " + std::to_string(i) + " days");
            break;
        }
        auto run =
            DecodeDlrun(std::string_view(bytes).substr(at, static_cast<std::size_t>(len)), expect);
        // Moves on before the result is looked at, so one run that can't be decoded doesn't cost
        // the days after it.
        at += static_cast<std::size_t>(len);
        if (auto* a = std::get_if<DailyAttempt>(&run)) {
            // For a date that appears twice the first run stays, which keeps one entry per date.
            if (!Best(a->date)) days_.push_back(std::move(*a));
        } else {
            problem("a day left out: " + std::get<std::string>(run));
        }
    }
}

// The pointer leads into days_, so it holds only until Offer next changes the list.
const DailyAttempt* DailyStore::Best(const std::string& date) const {
    for (const DailyAttempt& a : days_) {
        if (a.date == date) return &a;
    }
    return nullptr;
}

bool DailyStore::Offer(const DailyAttempt& attempt, const std::string& today, std::string* why) {
    bool changed = false, kept = false;
    const auto old = std::remove_if(days_.begin(), days_.end(), [&](const DailyAttempt& a) {
        // With today at 2024-05-10, a run of 2024-05-04 is 6 days old and stays; one of 2024-05-03
        // is 7 days old and goes.
        return DaysBetween(a.date, today) >= kDailyDaysKept;
    });
    if (old != days_.end()) {
        days_.erase(old, days_.end());
        changed = true;
    }
    // The new attempt passes the same age test, or a run finished long after its day would bring
    // back a day just dropped.
    if (DaysBetween(attempt.date, today) < kDailyDaysKept) {
        auto it = std::find_if(days_.begin(), days_.end(),
                               [&](const DailyAttempt& a) { return a.date == attempt.date; });
        if (it == days_.end()) {
            days_.push_back(attempt);
            // An equal score doesn't replace the earlier attempt.
            kept = changed = true;
        } else if (attempt.score > it->score) {
            *it = attempt;
            kept = changed = true;
        }
    }
    // Dates written YYYY-MM-DD sort as text in calendar order, so the greater string is the later
    // day.
    std::sort(days_.begin(), days_.end(),
              [](const DailyAttempt& a, const DailyAttempt& b) { return a.date > b.date; });
    // Dropping old days alone also causes a write, and then the result is still false because the
    // attempt wasn't kept.
    if (changed && !Write(why)) return false;
    return kept;
}

std::string DailyStore::Bytes() const {
    std::string out(kMagic);
    PutVarint(out, days_.size());
    for (const DailyAttempt& a : days_) {
        const std::string run = EncodeDlrun(a);
        PutVarint(out, run.size());
        out += run;
    }
    return out;
}

bool DailyStore::Write(std::string* why) const {
    if (prefs_) return PutStoredBytes(*prefs_, kDailyResultsKey, Bytes(), why);
    if (path_.empty()) return true;  // kept in memory only
    const std::string out = Bytes();
    // The temporary file lies in the same directory, so the rename stays within one file system.
    // Until it succeeds the old results are untouched.
    const std::string temp = path_ + ".part";
    if (!WriteFileBytes(temp, out)) {
        if (why) *why = path_ + ": cannot be written";
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path_, ec);
    if (ec) {
        // The message is built before the clean-up, because remove overwrites `ec`.
        if (why) *why = path_ + ": cannot be written (" + ec.message() + ")";
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace dl::app
