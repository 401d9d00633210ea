#pragma once
// Running the game itself: start-up, the frame loop and the trace.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dl {
class Engine;
}
namespace dl::services {
class HttpClient;
}

namespace dl::app {

// A picture of the window to save at real time `at`.
struct TimedScreenshot {
    double at = 0.0;
    std::string path;
};

struct Options {
    bool headless = false;
    bool invulnerable = false;  // test aid
    bool booster = false;       // test aid: the booster's autopilot steers
    // A bot plays (its skill 0-1; leave after that many runs have ended, 0 never).
    bool autoplay = false;
    float autoplaySkill = 1.0f;
    int autoplayRuns = 0;
    std::string recordPath;  // write this session's input as a replayable script
    std::uint32_t seed = 1;
    std::string savePath;
    bool saveGiven = false;  // --save was on the command line (not the default store)
    std::string dataDir;
    std::string inputPath;
    std::string tracePath;
    int traceEvery = 1;
    std::optional<double> seconds;
    // The device clock's start, as local "YYYY-MM-DDTHH:MM:SS"; empty: the machine's clock.
    std::string clock;
    // Real seconds each frame advances: headless, 1/60 unless given; in a window, the clock's time
    // between frames unless given, so that a window run can be as exact as a headless one.
    std::optional<double> frameStep;
    // What the stand-in ads service has: all (uncapped), none, no-video; empty: everything, with
    // the interstitial frequency cap of the data's ads.json.
    std::string ads;
    // Window-side options; headless runs ignore the ones that need a picture.
    bool dev = false;                          // developer aids (app/dev_aids.hpp)
    std::vector<TimedScreenshot> screenshots;  // by time
    bool fpsReport = false;
    std::string fontPath;
    // A browser's page: it cannot quit (Escape pauses a run instead), and on a touch screen the
    // tips speak of no keys.
    bool inPage = false;
    bool touchScreen = false;
    // The daily run: the menu's Play starts the daily run of `dailyDate` (today's when empty).
    bool daily = false;
    std::string dailyDate;
    std::string saveRunPath;  // the session's best daily attempt, as a .dlrun at exit
    std::string watchPath;    // a .dlrun to play back instead of the player's input
    std::string watchBytes;   // or a .dlrun's bytes (a page's shared run)
    std::string ghostPath;    // a .dlrun whose runner races the daily run (of its date)
    // The daily leaderboard's address: unset, nothing is sent; "" is the page's own origin.
    std::optional<std::string> server;
    bool raceLeader = false;  // race the day's leading run on the server as the ghost
    // What talks to it; unset, the platform's own (tests give a scripted one).
    std::shared_ptr<services::HttpClient> http;

    // Sessions that follow another, started from its daily panel or a file handed to the window:
    bool watchFromMenu = false;   // the watch has its bar of buttons and goes back to the menu
    bool openDailyPanel = false;  // the menu opens on its daily panel
    bool startDaily = false;      // the daily run starts as soon as the menu is there
    std::string ghostBytes;       // a .dlrun whose runner races the daily run

    // Tests: called after every frame of every session with its engine; paths pushed onto
    // `drops` are taken as files dropped on the window.
    std::function<void(Engine&, std::vector<std::string>& drops)> observe;
};

struct DailyAttempt;
}  // namespace dl::app
namespace dl {
struct GhostSample;
}
namespace dl::app {

// What a silent replay of an attempt gave: the score and coins at its end, and the runner's path
// from the frame its run first played.
struct ReplayResult {
    bool played = false;  // false: the replay could not start (its data, say)
    int score = 0;
    int coins = 0;
    std::vector<GhostSample> path;
};

// Replays `attempt` headless and silent, as `options` would play it (its data directory), on a
// store in memory, from the attempt's own recording. Must not run while another engine is
// running. The ghost's re-simulation, and what a service that checks runs would call.
[[nodiscard]] ReplayResult ReplayAttempt(const Options& options, const DailyAttempt& attempt);

// Returns the exit status: 0 after a normal end, 2 for bad data or input files.
int RunGame(const Options& options, const std::atomic<bool>& stopRequested);

}  // namespace dl::app
