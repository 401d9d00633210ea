#pragma once
// The daily results beside the settings store: for each of the last seven days, the day's best
// attempt (date, score, recording) as a .dlrun. The file is "DLDAYS" 0x1A, a count, then each run's
// length (varint) and bytes; it is written whole through a temporary file renamed over the old
// one, so a write is one transaction. In a browser, which keeps no file past the page, the same
// bytes (in base64) are one value of the settings store, whose every write is one IndexedDB
// transaction.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/dlrun.hpp"

namespace dl {
class Prefs;
}

namespace dl::app {

inline constexpr int kDailyDaysKept = 7;
// Bytes as base64 text (with padding) and back: how files are kept in the settings store in a page.
// FromBase64 gives nothing for text that is not base64.
[[nodiscard]] std::string ToBase64(std::string_view bytes);
[[nodiscard]] std::optional<std::string> FromBase64(std::string_view text);
// Keeps `bytes` under `key` of `prefs` as base64: one value, so one commit of the store. False,
// with `why`, when the store could not write it.
bool PutStoredBytes(Prefs& prefs, std::string_view key, std::string_view bytes, std::string* why);

// The settings store's key for the daily results, where they are kept there.
inline constexpr std::string_view kDailyResultsKey = "daily.results";

// The days from `from` to `to` (YYYY-MM-DD each); 0 for the same day.
[[nodiscard]] int DaysBetween(const std::string& from, const std::string& to);

class DailyStore {
  public:
    // An absent file is an empty store (an empty path: one kept in memory only); a damaged one, or
    // a run in it this game cannot replay (another version), is left out and named in `problems`.
    static DailyStore Load(const std::string& path, const DlrunExpect& expect,
                           std::vector<std::string>* problems);
    // The same, kept under kDailyResultsKey of `prefs` (which must outlive the store).
    static DailyStore InPrefs(Prefs& prefs, const DlrunExpect& expect,
                              std::vector<std::string>* problems);

    [[nodiscard]] const DailyAttempt* Best(const std::string& date) const;
    [[nodiscard]] const std::vector<DailyAttempt>& days() const noexcept { return days_; }
    // Keeps `attempt` if it beats its day's best (or the day has none), drops days more than
    // seven before `today`, and writes the file if anything changed. Returns whether the
    // attempt was kept; `why` says what went wrong when the file could not be written.
    bool Offer(const DailyAttempt& attempt, const std::string& today, std::string* why);

  private:
    bool Write(std::string* why) const;
    // Takes in the days of a whole file's bytes; `where` names it in the problems.
    void Read(const std::string& bytes, const std::string& where, const DlrunExpect& expect,
              std::vector<std::string>* problems);
    [[nodiscard]] std::string Bytes() const;

    std::string path_;
    Prefs* prefs_ = nullptr;
    std::vector<DailyAttempt> days_;  // one per date, newest first
};

}  // namespace dl::app
