// The main menu's daily panel in whole headless sessions, the leaderboard scripted: what it shows,
// its buttons (watch, race the leader and the player above, export, the address), runs handed in
// from outside (accepted and refused), and the daily results a page keeps in its settings store.
#include "menus/daily_panel.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../support/menu_times.hpp"
#include "../support/temp_name.hpp"
#include "app/daily.hpp"
#include "app/daily_panel_host.hpp"
#include "app/daily_store.hpp"
#include "app/dlrun.hpp"
#include "app/leaderboard.hpp"
#include "app/run.hpp"
#include "core/daily_run.hpp"
#include "core/game.hpp"
#include "hud/ghost_runner.hpp"
#include "platform/engine.hpp"
#include "platform/prefs.hpp"
#include "platform/services/http_client.hpp"
#include "platform/ui.hpp"

namespace dl::app {
namespace {

using services::HttpRequest;
using services::HttpResponse;
using services::ScriptedHttpClient;

const std::string kToday = "2027-01-03";

std::string DataDir() { return (std::filesystem::path(DASHLINE_SOURCE_DIR) / "data").string(); }
DlrunExpect Here() { return {DASHLINE_VERSION, DataIdentity(DataDir())}; }

HttpResponse Answer(int status, std::string body) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

// "T press NAME" lines after the consent's answer.
std::string Script(const std::vector<std::pair<double, std::string>>& presses) {
    std::ostringstream s;
    s << test::kConsentAt << " " << test::kAnswerConsent << "\n";
    for (const auto& [at, name] : presses) s << at << " press " << name << "\n";
    return s.str();
}

// What the sessions of one RunGame showed, frame by frame.
struct Seen {
    int sessions = 0;
    std::map<std::string, std::string> texts;  // the panel's texts, as last shown
    std::vector<std::string> statuses;         // each new status line
    std::vector<std::string> notices;          // each new on-screen notice
    bool panelOpenAfterWatch = false;
    bool watchBar = false;
    bool racing = false;             // a daily run played with a ghost
    std::vector<GhostSample> ghost;  // the path it raced
    bool raceButtonsShown = false;
    bool watchButtonOn = false;
};

struct PanelSession {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / test::UniqueTempName("dashline-panel-");
    std::shared_ptr<ScriptedHttpClient> http = std::make_shared<ScriptedHttpClient>();
    Seen seen;
    // Each frame, before the check: may set a field or hand in files.
    std::function<void(Engine&, std::vector<std::string>&)> act;
    std::string watchBytes;  // a page's #run=

    PanelSession() { std::filesystem::create_directories(dir); }
    ~PanelSession() { std::filesystem::remove_all(dir); }
    [[nodiscard]] std::string File(const std::string& name) const { return (dir / name).string(); }

    int Play(const std::string& script, double seconds, std::optional<std::string> server = {},
             bool inPage = false) {
        seen = {};
        const std::string scriptPath = File("script.txt");
        std::ofstream(scriptPath) << script;
        Options o;
        o.headless = true;
        o.dataDir = DataDir();
        o.savePath = File("prefs.db");
        o.saveGiven = true;
        o.clock = kToday + "T10:00:00";
        o.inputPath = scriptPath;
        o.seconds = seconds;
        o.server = std::move(server);
        o.http = http;
        o.inPage = inPage;
        o.watchBytes = watchBytes;
        std::int64_t lastFrame = -1;
        bool watchedBefore = false;
        o.observe = [this, &lastFrame, &watchedBefore](Engine& e, std::vector<std::string>& drops) {
            if (act) act(e, drops);
            const auto frame = static_cast<std::int64_t>(e.time().frameCount());
            if (frame < lastFrame || lastFrame < 0) ++seen.sessions;
            lastFrame = frame;
            const bool watching = e.Find("WatchBar") != nullptr;
            seen.watchBar |= watching;
            watchedBefore |= watching;
            if (const GameObject* panel = e.Find("dailyPanel"))
                seen.panelOpenAfterWatch |= watchedBefore && !watching && panel->activeSelf();
            for (const char* name : {"DailyDate", "DailyDays", "DailyBoard", "DailyStatus"}) {
                const GameObject* o = e.FindIncludingInactive(name);
                if (!o) continue;
                const std::string text = o->GetComponent<Text>()->text();
                if (std::string(name) == "DailyStatus" && !text.empty() &&
                    (seen.statuses.empty() || seen.statuses.back() != text))
                    seen.statuses.push_back(text);
                // The lists are padded with empty lines to their box: what they say is the rest.
                if (e.Find("dailyPanel"))
                    seen.texts[name] = text.substr(0, text.find_last_not_of('\n') + 1);
            }
            if (e.Find("dailyPanel")) {
                seen.raceButtonsShown = e.Find("DailyRaceAboveButton") != nullptr;
                const Button* watch = FindButton(e, "DailyWatchButton");
                seen.watchButtonOn = watch && watch->interactable;
            }
            if (const GameObject* n = e.Find("NoticeText")) {
                if (const Text* t = n->GetComponent<Text>();
                    t && !t->text().empty() &&
                    (seen.notices.empty() || seen.notices.back() != t->text()))
                    seen.notices.push_back(t->text());
            }
            if (Game::gameState == GameState::Playing && DailyRun::active() &&
                !GhostRunner::path().empty() && !seen.racing) {
                seen.racing = true;
                seen.ghost = GhostRunner::path();
            }
        };
        const std::atomic<bool> never{false};
        GhostRunner::SetPath({});
        return RunGame(o, never);
    }

    // A daily attempt of today, played to its end by running straight into the first block.
    void PlayAnAttempt(bool inPage = false) {
        ASSERT_EQ(
            Play(Script({{9.5, "DailyRunButton"}, {9.7, "DailyPlayButton"}}), 40.0, {}, inPage), 0);
    }
    [[nodiscard]] DailyStore Results() const {
        return DailyStore::Load(File("daily-runs.dat"), Here(), nullptr);
    }
};

// A stand-in for the leaderboard: today's board, the player second; runs by id.
struct Board {
    std::map<std::string, std::string> runs;  // id -> .dlrun
    std::string top = R"({"entries":[{"rank":1,"name":"Ada","score":900,"run":"r1"},)"
                      R"({"rank":2,"name":"Player","score":167,"run":"r9"}]})";
    std::string around = top;

    HttpResponse operator()(const HttpRequest& r) {
        const std::string base = "http://lb.test/v1/";
        if (r.method == "POST" && r.url == base + "players")
            return Answer(201, R"({"id":"p1","token":"tok1"})");
        if (r.method == "PATCH") return Answer(200, R"({"id":"p1"})");
        if (r.method == "POST" && r.url == base + "runs")
            return Answer(202, R"({"id":"r9","status":"pending"})");
        if (r.url == base + "leaderboards/daily/" + kToday + "?limit=10") return Answer(200, top);
        if (r.url == base + "leaderboards/daily/" + kToday + "?limit=1") return Answer(200, top);
        if (r.url == base + "leaderboards/daily/" + kToday + "?around=me&limit=1")
            return Answer(200, around);
        for (const auto& [id, bytes] : runs)
            if (r.url == base + "runs/" + id + "/dlrun") return Answer(200, bytes);
        return Answer(404, R"({"error":"not found"})");
    }
};

int Requests(const ScriptedHttpClient& http, const std::string& url) {
    int n = 0;
    for (const HttpRequest& r : http.sent()) n += r.url == url;
    return n;
}

TEST(DailyPanel, ShowsTodayTheBestOfTheLastDaysAndTheBoardWithThePlayersRank) {
    PanelSession s;
    // Nothing played yet, no leaderboard: the date, no days, no board buttons, nothing to watch.
    ASSERT_EQ(s.Play(Script({{9.5, "DailyRunButton"}}), 11.0), 0);
    EXPECT_EQ(s.seen.texts["DailyDate"], "Today: " + kToday);
    EXPECT_EQ(s.seen.texts["DailyDays"], "No daily run played yet");
    EXPECT_EQ(s.seen.texts["DailyBoard"], WrapText(DailyPanel::NoBoardText(false), 40));
    EXPECT_FALSE(s.seen.raceButtonsShown);
    EXPECT_FALSE(s.seen.watchButtonOn);
    EXPECT_TRUE(s.http->sent().empty());

    s.PlayAnAttempt();
    const DailyStore results = s.Results();
    const DailyAttempt* best = results.Best(kToday);
    ASSERT_NE(best, nullptr);
    Board board;
    s.http->SetHandler(std::ref(board));
    ASSERT_EQ(s.Play(Script({{9.5, "DailyRunButton"}}), 11.0, "http://lb.test"), 0);
    EXPECT_EQ(s.seen.texts["DailyDays"], kToday + " (today)   " + std::to_string(best->score));
    EXPECT_EQ(s.seen.texts["DailyBoard"],
              "Today's top 10\n1. Ada  900\n2. Player  167\nYou: #2  167");
    EXPECT_TRUE(s.seen.raceButtonsShown);
    EXPECT_TRUE(s.seen.watchButtonOn);
}

TEST(DailyPanel, TheDaysTextMarksTodayAndListsNewestFirstAsGiven) {
    EXPECT_EQ(DailyPanel::DaysText({}, kToday), "No daily run played yet");
    EXPECT_EQ(DailyPanel::DaysText({{kToday, 1200}, {"2027-01-01", 35}}, kToday),
              "2027-01-03 (today)   1200\n2027-01-01   35");
}

TEST(DailyPanel, WatchingTheDaysBestReplaysItWithItsBarAndGoesBackToThePanel) {
    PanelSession s;
    s.PlayAnAttempt();
    ASSERT_NE(s.Results().Best(kToday), nullptr);
    ASSERT_EQ(s.Play(Script({{9.5, "DailyRunButton"}, {9.8, "DailyWatchButton"}}), 60.0), 0);
    EXPECT_EQ(s.seen.sessions, 3);  // the menu, the watch, the menu again
    EXPECT_TRUE(s.seen.watchBar);
    EXPECT_TRUE(s.seen.panelOpenAfterWatch);
    EXPECT_EQ(s.seen.statuses.front(), "Watching your best of today");
}

TEST(DailyPanel, ExportWritesTheDaysBestBesideTheStoreAndSaysWhere) {
    PanelSession s;
    ASSERT_EQ(s.Play(Script({{9.5, "DailyRunButton"}, {9.8, "DailyExportButton"}}), 11.0), 0);
    // Nothing of today yet: the button is greyed, and a press of it says so.
    EXPECT_TRUE(s.seen.statuses.empty());
    s.PlayAnAttempt();
    ASSERT_EQ(s.Play(Script({{9.5, "DailyRunButton"}, {9.8, "DailyExportButton"}}), 11.0), 0);
    const std::string path = s.File("dashline-" + kToday + ".dlrun");
    ASSERT_FALSE(s.seen.statuses.empty());
    EXPECT_EQ(s.seen.statuses.back(), "Saved to " + path);
    auto run = ReadDlrun(path, Here());
    ASSERT_TRUE(std::holds_alternative<DailyAttempt>(run)) << std::get<std::string>(run);
    EXPECT_EQ(std::get<DailyAttempt>(run).score, s.Results().Best(kToday)->score);
}

TEST(DailyPanel, RacingThePlayerAboveDownloadsThatRunAndRacesItAsTheGhost) {
    // Another player's run of today, as the server would hand it out.
    PanelSession other;
    other.PlayAnAttempt();
    ASSERT_NE(other.Results().Best(kToday), nullptr);
    Board board;
    board.runs["r1"] = EncodeDlrun(*other.Results().Best(kToday));

    PanelSession s;
    s.http->SetHandler(std::ref(board));
    ASSERT_EQ(s.Play(Script({{9.5, "DailyRunButton"}, {10.5, "DailyRaceAboveButton"}}), 30.0,
                     "http://lb.test"),
              0);
    EXPECT_GE(
        Requests(*s.http, "http://lb.test/v1/leaderboards/daily/" + kToday + "?around=me&limit=1"),
        1);
    EXPECT_EQ(Requests(*s.http, "http://lb.test/v1/runs/r1/dlrun"), 1);
    EXPECT_EQ(s.seen.sessions, 2);
    EXPECT_TRUE(s.seen.racing);
    // The ghost is that run as it was played, re-simulated on its own.
    Options plain;
    plain.dataDir = DataDir();
    const std::vector<GhostSample> expected =
        ReplayAttempt(plain, *other.Results().Best(kToday)).path;
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(s.seen.ghost.size(), expected.size());
    EXPECT_EQ(s.seen.ghost.back().z, expected.back().z);
    EXPECT_EQ(s.seen.ghost[expected.size() / 2].x, expected[expected.size() / 2].x);
    // The leader's run the same way; and a player who leads has nobody above to race.
    PanelSession leader;
    leader.http->SetHandler(std::ref(board));
    ASSERT_EQ(leader.Play(Script({{9.5, "DailyRunButton"}, {10.5, "DailyRaceLeaderButton"}}), 30.0,
                          "http://lb.test"),
              0);
    EXPECT_TRUE(leader.seen.racing);
    board.around = R"({"entries":[{"rank":1,"name":"Player","score":900,"run":"r1"}]})";
    PanelSession first;
    first.http->SetHandler(std::ref(board));
    ASSERT_EQ(first.Play(Script({{9.5, "DailyRunButton"}, {10.5, "DailyRaceAboveButton"}}), 14.0,
                         "http://lb.test"),
              0);
    EXPECT_EQ(first.seen.sessions, 1);
    EXPECT_FALSE(first.seen.racing);
    ASSERT_FALSE(first.seen.statuses.empty());
    EXPECT_EQ(first.seen.statuses.back(),
              "Cannot race: you lead today's board: nobody is above you");
}

TEST(DailyPanel, TheRunAboveIsTheOneBeforeThePlayersOwnEntry) {
    const std::string around = R"({"entries":[{"rank":4,"name":"Bo","score":900,"run":"r4"},)"
                               R"({"rank":5,"name":"Bo","score":800,"run":"r5"},)"
                               R"({"rank":6,"name":"Cy","score":700,"run":"r6"}]})";
    struct Case {
        std::string body;
        std::vector<std::string> own;
        std::string name;
        std::string expect;  // the id, or why not
    };
    for (const Case& c : {
             // The player's own run id tells the entry among two of the same name.
             Case{around, {"r5"}, "Bo", "r4"},
             Case{around, {"r6"}, "Bo", "r5"},
             // No own id on the board: the name, else the middle entry.
             Case{around, {}, "Cy", "r5"},
             Case{around, {}, "Zed", "r4"},
             Case{R"({"entries":[{"rank":1,"name":"Bo","score":9,"run":"r1"}]})",
                  {},
                  "Bo",
                  "you lead today's board: nobody is above you"},
             Case{R"({"entries":[]})", {}, "Bo", "you have no run on today's board yet"},
             Case{R"({"entries":[{"rank":1,"run":"../x"},{"rank":2,"name":"Bo","run":"r2"}]})",
                  {},
                  "Bo",
                  "the run above yours has an id that is no id"},
             Case{"<html>", {}, "Bo", "the leaderboard's answer is not a board"},
         }) {
        std::string why;
        const std::string id = RunAbove(c.body, c.own, c.name, &why);
        EXPECT_EQ(id.empty() ? why : id, c.expect) << c.body;
    }
}

TEST(DailyPanel, TheServerAddressIsCheckedStoredAndUsedByTheNextLaunch) {
    for (const auto& [address, why] : std::vector<std::pair<std::string, std::string>>{
             {"https://board.example.org", ""},
             {"http://127.0.0.1:8787/", ""},
             {"board.example.org", "an address starts with http:// or https://"},
             {"ftp://board.example.org", "an address starts with http:// or https://"},
             {"http://", "the address names no server"},
             {"http://a b", "an address has no spaces or unusual characters"},
             {"http://x\n", "an address has no spaces or unusual characters"},
             {"https://me:secret@board.example.org", "the address may not carry a password"},
         })
        EXPECT_EQ(CheckServerAddress(address), why) << address;

    PanelSession s;
    Board board;
    s.http->SetHandler(std::ref(board));
    std::string typed = "lb.test";
    s.act = [&typed](Engine& e, std::vector<std::string>&) {
        if (GameObject* f = e.Find("DailyServerField")) {
            auto* field = f->GetComponent<InputField>();
            if (field->text != typed) field->text = typed;
        }
    };
    ASSERT_EQ(s.Play(Script({{9.5, "DailyRunButton"}, {9.8, "DailyServerButton"}}), 11.0), 0);
    ASSERT_FALSE(s.seen.statuses.empty());
    EXPECT_EQ(s.seen.statuses.back(), "Not set: an address starts with http:// or https://");
    EXPECT_TRUE(s.http->sent().empty());

    typed = "http://lb.test";
    ASSERT_EQ(s.Play(Script({{9.5, "DailyRunButton"}, {9.8, "DailyServerButton"}}), 11.0), 0);
    EXPECT_EQ(s.seen.statuses.back(), "Leaderboard: http://lb.test");
    EXPECT_EQ(Requests(*s.http, "http://lb.test/v1/players"), 1);
    // The next launch, with no --server, asks the stored address for its board.
    s.act = nullptr;
    ASSERT_EQ(s.Play(Script({{9.5, "DailyRunButton"}}), 11.0), 0);
    EXPECT_EQ(s.seen.texts["DailyBoard"],
              "Today's top 10\n1. Ada  900\n2. Player  167\nYou: #2  167");
    // Emptied, it is off again: nothing more is sent.
    typed = "";
    s.act = [&typed](Engine& e, std::vector<std::string>&) {
        if (GameObject* f = e.Find("DailyServerField")) f->GetComponent<InputField>()->text = typed;
    };
    ASSERT_EQ(s.Play(Script({{9.5, "DailyRunButton"}, {9.8, "DailyServerButton"}}), 11.0), 0);
    EXPECT_EQ(s.seen.statuses.back(), "Leaderboard off");
    const std::size_t sent = s.http->sent().size();
    s.act = nullptr;
    ASSERT_EQ(s.Play(Script({{9.5, "DailyRunButton"}}), 11.0), 0);
    EXPECT_EQ(s.http->sent().size(), sent);
    EXPECT_EQ(s.seen.texts["DailyBoard"], WrapText(DailyPanel::NoBoardText(false), 40));
}

TEST(DailyPanel, APagesLeaderboardIsItsOwnOriginSwitchedOnAndOff) {
    PanelSession page;
    ASSERT_EQ(
        page.Play(Script({{9.5, "DailyRunButton"}, {9.8, "DailyServerButton"}}), 11.0, {}, true),
        0);
    ASSERT_FALSE(page.seen.statuses.empty());
    EXPECT_EQ(page.seen.statuses.back(), "Leaderboard on: this page's server");
    // Asked of the page's own origin, and of nothing else.
    EXPECT_EQ(Requests(*page.http, "/v1/players"), 1);
    for (const HttpRequest& r : page.http->sent()) EXPECT_TRUE(r.url.starts_with("/v1/")) << r.url;
    ASSERT_EQ(
        page.Play(Script({{9.5, "DailyRunButton"}, {9.8, "DailyServerButton"}}), 11.0, {}, true),
        0);
    EXPECT_EQ(page.seen.statuses.back(), "Leaderboard off");
}

// A run handed in from outside: what the player is told of it.
TEST(DailyPanel, ARunHandedInIsWatchedOrRefusedWithItsOneLine) {
    PanelSession played;
    played.PlayAnAttempt();
    ASSERT_NE(played.Results().Best(kToday), nullptr);
    const DailyAttempt good = *played.Results().Best(kToday);
    const std::string bytes = EncodeDlrun(good);
    DailyAttempt foreign = good;
    foreign.gameVersion = "0.0.9";
    std::string cut = bytes.substr(0, bytes.size() / 2);
    std::string flipped = bytes;
    flipped[flipped.size() / 2] ^= 0x40;

    struct Case {
        std::string name;
        std::string bytes;
        std::string line;  // "" for a run that is watched
    };
    const std::vector<Case> cases = {
        {"good.dlrun", bytes, ""},
        {"other.dlrun", EncodeDlrun(foreign),
         "Not watched: other.dlrun: recorded by dashline 0.0.9; this is "
         "dashline " DASHLINE_VERSION},
        {"cut.dlrun", cut, "Not watched: cut.dlrun: "},
        {"flipped.dlrun", flipped, "Not watched: flipped.dlrun: "},
        {"notes.txt", "hello", "Not watched: notes.txt: "},
    };
    for (const Case& c : cases) {
        PanelSession s;
        const std::string path = s.File(c.name);
        std::ofstream(path, std::ios::binary) << c.bytes;
        // The table's reader first, then the same file dropped on a session's window.
        auto read = ImportRun(path, Here());
        EXPECT_EQ(std::holds_alternative<DailyAttempt>(read), c.line.empty()) << c.name;
        bool dropped = false;
        s.act = [&](Engine& e, std::vector<std::string>& drops) {
            if (!dropped && e.time().appTime() > 9.5) {
                drops.push_back(path);
                dropped = true;
            }
        };
        ASSERT_EQ(s.Play(Script({}), 60.0), 0) << c.name;
        if (c.line.empty()) {
            EXPECT_TRUE(s.seen.watchBar) << c.name;
            EXPECT_EQ(s.seen.sessions, 3) << c.name;  // and back to the menu
            continue;
        }
        // Refused before anything is played, said on the screen.
        EXPECT_FALSE(s.seen.watchBar) << c.name;
        EXPECT_EQ(s.seen.sessions, 1) << c.name;
        ASSERT_FALSE(s.seen.notices.empty()) << c.name;
        EXPECT_TRUE(s.seen.notices.back().starts_with(c.line)) << s.seen.notices.back();
        EXPECT_EQ(s.seen.notices.back().find('\n'), std::string::npos);
        EXPECT_EQ(s.seen.notices.back(), "Not watched: " + std::get<std::string>(read));
    }
    // A page's shared run (#run=) refused: the page goes on to its menu and says why on screen.
    PanelSession page;
    page.watchBytes = flipped;
    ASSERT_EQ(page.Play(Script({}), 12.0, {}, true), 0);
    EXPECT_FALSE(page.seen.watchBar);
    ASSERT_FALSE(page.seen.notices.empty());
    EXPECT_TRUE(page.seen.notices.front().starts_with("Not watched: the shared run: damaged"))
        << page.seen.notices.front();
}

TEST(DailyPanel, APagesDailyResultsAreKeptInItsSettingsStoreInOneWrite) {
    // The results as a value of the store: kept, read back by the next load, damage refused.
    auto prefs = MakeMemoryPrefs();
    PanelSession played;
    played.PlayAnAttempt();
    ASSERT_NE(played.Results().Best(kToday), nullptr);
    const DailyAttempt best = *played.Results().Best(kToday);
    int writes = 0;
    prefs->SetWriteListener([&](std::string_view key, const PrefValue&) {
        if (key == kDailyResultsKey) ++writes;
    });
    {
        DailyStore store = DailyStore::InPrefs(*prefs, Here(), nullptr);
        std::string why;
        DailyAttempt older = best;
        older.date = "2027-01-01";
        older.seed = DailySeed(older.date, older.dataIdentity);
        EXPECT_TRUE(store.Offer(best, kToday, &why)) << why;
        EXPECT_TRUE(store.Offer(older, kToday, &why)) << why;
        EXPECT_EQ(writes, 2);  // one value a change
    }
    std::vector<std::string> problems;
    DailyStore again = DailyStore::InPrefs(*prefs, Here(), &problems);
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(again.days().size(), 2u);
    ASSERT_NE(again.Best(kToday), nullptr);
    EXPECT_EQ(again.Best(kToday)->recording, best.recording);
    for (const char* damaged : {"not base64!", "QUJD", "REVMREFZUxoB"}) {
        prefs->SetString(kDailyResultsKey, damaged);
        problems.clear();
        EXPECT_TRUE(DailyStore::InPrefs(*prefs, Here(), &problems).days().empty()) << damaged;
        EXPECT_EQ(problems.size(), 1u) << damaged;
    }

    // A whole page session keeps its attempt there, not in a file, and the next load shows it.
    PanelSession page;
    page.PlayAnAttempt(true);
    EXPECT_FALSE(std::filesystem::exists(page.File("daily-runs.dat")));
    ASSERT_EQ(page.Play(Script({{9.5, "DailyRunButton"}}), 11.0, {}, true), 0);
    EXPECT_TRUE(page.seen.texts["DailyDays"].starts_with(kToday + " (today)   "))
        << page.seen.texts["DailyDays"];
}

}  // namespace
}  // namespace dl::app
