#pragma once
// Running the game itself: start-up, the frame loop and the trace.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
};

// Returns the exit status: 0 after a normal end, 2 for bad data or input files.
int RunGame(const Options& options, const std::atomic<bool>& stopRequested);

}  // namespace dl::app
