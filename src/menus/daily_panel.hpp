#pragma once
// The daily panel of the main menu: today's date, the player's best attempts of the last days,
// today's board and the player's rank when a leaderboard is set, and what can be done with the
// day's runs (play, watch the day's best, race the leader or the player just above, export the
// best), with the leaderboard's address. The menu knows only what it shows: the app hands the
// panel a DailyPanelSource that holds the runs, the board and the address, and carries out the
// actions.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/task.hpp"
#include "platform/ui.hpp"

namespace dl {

class MainMenuController;

struct DailyDay {
    std::string date;  // YYYY-MM-DD
    std::int64_t score = 0;
};

enum class DailyAction : std::uint8_t { WatchBest, RaceLeader, RaceAbove, Export };

class DailyPanelSource {
  public:
    virtual ~DailyPanelSource() = default;
    // The player's best attempt of each of the last days, newest first.
    [[nodiscard]] virtual std::vector<DailyDay> Days() const = 0;
    // Today's board and the player's rank as lines of text; empty without a leaderboard.
    [[nodiscard]] virtual std::string Board() const = 0;
    // The leaderboard's address as the setting holds it ("" off).
    [[nodiscard]] virtual std::string Server() const = 0;
    // In a browser the only leaderboard is the page's own origin: the setting is on or off.
    [[nodiscard]] virtual bool ServerIsPageOrigin() const = 0;
    // Takes a new address (or "" for none); the line that says what came of it.
    virtual std::string SetServer(std::string_view address) = 0;
    // Carries out `action`; the line that says what came of it (or what is under way).
    virtual std::string Act(DailyAction action) = 0;
    // News the source has for the player (a download done, a file refused); empty for none.
    [[nodiscard]] virtual std::string Status() const = 0;
    // Changes whenever anything above does, so the panel redraws only then.
    [[nodiscard]] virtual unsigned revision() const = 0;
};

class DailyPanel : public Component {
  public:
    static constexpr float kCloseDelay = 0.5f;  // game time, as the settings panel
    // A text's line spacing, in units of its font size: how many lines a box holds.
    static constexpr float kLineHeight = 1.2f;

    // Set by the app for its session; null: the panel shows the date and Play only.
    static inline DailyPanelSource* source = nullptr;

    // --- what the scene gives ---
    MainMenuController* menu = nullptr;
    Text* date = nullptr;
    Text* days = nullptr;
    Text* board = nullptr;
    Text* status = nullptr;
    InputField* serverField = nullptr;
    Button* serverSet = nullptr;
    std::vector<Button*> boardButtons;  // shown only with a leaderboard
    std::vector<Button*> runButtons;    // need a run of today

    void Update() override;

    // Bound to the menu's Daily run button and the panel's Close.
    void Open();
    void Close();
    // The panel's buttons.
    void Play();
    void Do(DailyAction action);
    void ApplyServer();

    // The lines the panel shows for `days` (today marked), exposed for tests.
    [[nodiscard]] static std::string DaysText(const std::vector<DailyDay>& days,
                                              std::string_view today);
    // What the board's place says while there is no leaderboard.
    [[nodiscard]] static std::string NoBoardText(bool pageOrigin);
    [[nodiscard]] bool isOpen() const { return gameObject().activeSelf(); }

  private:
    Task CloseE();
    void Refresh();
    void Say(std::string_view line);

    unsigned shown_ = ~0u;
    std::string said_;
    std::string news_;  // the source's last news shown
};

}  // namespace dl
