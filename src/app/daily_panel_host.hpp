#pragma once
// What the main menu's daily panel shows and does, for one session: the daily results, the
// leaderboard's board, its address setting, and the actions that leave the session (watching a
// run, racing one) as a request for the session that comes next.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/daily_store.hpp"
#include "app/dlrun.hpp"
#include "app/leaderboard.hpp"

namespace dl {
class DailyPanelSource;
struct DailyDay;
enum class DailyAction : std::uint8_t;
}  // namespace dl

namespace dl::app {

// What the app does once this session has ended.
struct SessionSwitch {
    enum class Kind : std::uint8_t { Watch, Race, Menu };
    Kind kind = Kind::Menu;
    std::string dlrun;  // the run watched or raced
};

// Reads a run handed to the game from outside (dropped on the window, picked on the page): the
// attempt, or the one line that says why it cannot be watched here.
[[nodiscard]] std::variant<DailyAttempt, std::string> ImportRun(const std::string& path,
                                                                const DlrunExpect& expect);

class DailyPanelHost {
  public:
    struct Setup {
        Prefs* prefs = nullptr;
        DailyStore* store = nullptr;
        DlrunExpect expect;
        std::string today;
        std::string exportDir;  // where Export writes, beside the settings store
        bool inPage = false;    // a browser: the leaderboard is the page's origin or none
        // The address --server gave (it wins over the setting for this session); unset: none.
        std::optional<std::string> serverOption;
        // Makes the client for an address (the session's http client and queue file).
        std::function<std::unique_ptr<LeaderboardClient>(const std::string&)> makeClient;
        // The session is to end and this come next.
        std::function<void(SessionSwitch)> leave;
        // A line for the player outside the panel too (the on-screen notice), and the log.
        std::function<void(const std::string&)> tell;
    };
    explicit DailyPanelHost(Setup setup);
    ~DailyPanelHost();
    DailyPanelHost(const DailyPanelHost&) = delete;
    DailyPanelHost& operator=(const DailyPanelHost&) = delete;

    // What the menu's daily panel reads and asks of this host.
    [[nodiscard]] DailyPanelSource& source();

    // The leaderboard's client, while one is set.
    [[nodiscard]] LeaderboardClient* leaderboard() const {
        return client_ && on_ ? client_.get() : nullptr;
    }
    // Once a frame: a download come in becomes a race.
    void Frame();
    // A run handed in from outside: watched, or refused with its line.
    void Import(const std::string& path);

    [[nodiscard]] std::vector<DailyDay> Days() const;
    [[nodiscard]] std::string Board() const;
    [[nodiscard]] std::string Server() const;
    [[nodiscard]] bool ServerIsPageOrigin() const { return setup_.inPage; }
    std::string SetServer(std::string_view address);
    std::string Act(DailyAction action);
    [[nodiscard]] std::string Status() const { return status_; }
    [[nodiscard]] unsigned revision() const;

  private:
    void Say(std::string line);
    void Use(const std::string& address);

    class Source;
    Setup setup_;
    std::unique_ptr<Source> source_;
    std::unique_ptr<LeaderboardClient> client_;
    bool on_ = false;
    std::string address_;  // shown: the setting's (or --server's) address, "page" on the web
    std::string status_;
    unsigned revision_ = 0;
};

}  // namespace dl::app
