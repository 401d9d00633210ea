/*
 * Turns the command line into an Options value and hands it either to the prefs command or to the
 * game. Validators refuse bad text while CLI11 parses; what they can't settle, such as the
 * screenshot times, the store's default path and the developer aids missing from a build, is dealt
 * with after the parse and before anything starts. Bad options found here end with one line on
 * stderr and status 2. Only the game path installs the signal handlers, which share one stop flag
 * with RunGame.
 */
#include "app/app.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/data_dir.hpp"
#include "app/dev_aids.hpp"
#include "app/prefs_command.hpp"
#include "app/run.hpp"
#include "core/daily_run.hpp"
#include "platform/excerpt.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/render/font_check.hpp"
#include "platform/services/device_clock.hpp"

namespace dl::app {

namespace {

// Shared between the signal handler, which sets it, and RunGame, which receives it by reference.
// Nothing here sets it back to false.
std::atomic<bool> gStopRequested{false};

// Does no more than store the flag, because a handler may interrupt any code, even an allocation
// or a stream write, and must not call into those.
extern "C" void OnStopSignal(int) { gStopRequested = true; }

// strtod takes "nan" and "inf", which would make a run never end or never start.
[[nodiscard]] std::optional<double> FiniteNumber(const std::string& text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it can't use, so the end must be the text's end: "1.5s"
    // stops at the "s" and is refused. Empty text would pass that test, hence its own check.
    // "1e999" overflows to infinity and falls to isfinite.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A finite number from `min` to `max`; CLI11's own range checks let NaN through.
CLI::Validator FiniteBetween(double min, double max, const std::string& what) {
    // The lambda copies the bounds and `what`, since CLI11 calls it during the parse, long after
    // this function has returned. CLI11 reads an empty result as accepted and other text as the
    // error message.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const std::optional<double> v = FiniteNumber(text);
            if (v && *v >= min && *v <= max) return "";
            std::ostringstream expected;
            // A stream keeps the bounds short: 1e-4 prints as 0.0001 and 1e9 as 1e+09, where
            // std::to_string would pad both with six decimals.
            expected << "expected " << what << " from " << min << " to " << max << ", got \""
                     << Excerpt(text) << "\"";
            return expected.str();
        },
        "NUMBER");
}

// A whole number from `min` to `max`; CLI11's own number checks print their bound as a
// 309-digit double.
CLI::Validator WholeBetween(long long min, long long max, const std::string& what) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            long long v = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            // from_chars reports a number too big for long long through `ec`, and one with a tail
            // through `end`: "12x" stops at the "x". It takes neither leading spaces nor a plus
            // sign, so "+5" is refused too.
            if (!text.empty() && ec == std::errc{} && end == text.data() + text.size() &&
                v >= min && v <= max)
                return "";
            return "expected " + what + " from " + std::to_string(min) + " to " +
                   std::to_string(max) + ", got \"" + Excerpt(text) + "\"";
        },
        "INT");
}

// An empty path would quietly mean "the default" or "nothing".
const CLI::Validator kNonEmptyPath(
    [](std::string& text) -> std::string {
        return text.empty() ? "expected a path, got \"\"" : "";
    },
    "PATH");

// A font is read whole: a device or a pipe would never end or never open, a huge file would fill
// the memory. Its contents are checked when the window loads it.
const CLI::Validator kFontFile(
    [](std::string& text) -> std::string {
        namespace fs = std::filesystem;
        std::error_code ec;
        // Follows symbolic links, so a link to a font passes as the font itself. The error_code
        // form keeps a failed lookup from throwing out of the validator.
        const fs::file_status st = fs::status(text, ec);
        if (!fs::exists(st)) return "\"" + Excerpt(text) + "\": no such file";
        if (!fs::is_regular_file(st)) return "\"" + Excerpt(text) + "\": not a regular file";
        const std::uintmax_t size = fs::file_size(text, ec);
        // `ec` is tested first because a failed file_size returns the largest value of its type;
        // both cases end in the same message.
        if (ec || size > render::kMaxFontBytes)
            return "\"" + Excerpt(text) + "\": larger than the " +
                   std::to_string(render::kMaxFontBytes) + " bytes a font may have";
        return "";
    },
    "FILE");

}  // namespace

// The options bind to fields of `opt`, which parse() fills in, so `opt` and `shots` must outlive
// the parse. The order after it matters: screenshots, store path and developer aids are settled
// before either command runs.
int Main(int argc, char** argv) {
    Options opt;
    CLI::App cli{"Dashline: a three-lane endless runner.", "dashline"};
    cli.set_version_flag("--version", std::string("dashline ") + DASHLINE_VERSION);
    cli.add_flag("--headless", opt.headless, "No window, GPU or audio; fixed frame step");
    cli.add_flag(
        "--invulnerable", opt.invulnerable,
        "Test aid: head-on hits do not end the run and the runner passes through obstacles");
    cli.add_flag("--booster", opt.booster,
                 "Test aid: the booster is on, so its lane autopilot steers and no pickups appear");
    cli.add_flag("--autoplay", opt.autoplay,
                 "A bot plays: it presses play, swipes, revives with a gem or goes back to the "
                 "menu and plays again");
    cli.add_option("--autoplay-skill", opt.autoplaySkill,
                   "How well the bot plays, 0-1: below 1 it misses that share of its strokes")
        ->check(FiniteBetween(0.0, 1.0, "a skill"))
        ->capture_default_str();
    cli.add_option("--autoplay-runs", opt.autoplayRuns,
                   "Test aid: leave once the bot's runs have ended this many times (0: never)")
        ->check(WholeBetween(0, std::numeric_limits<int>::max(), "a number of runs"));
    cli.add_option("--record", opt.recordPath,
                   "Write this session's input as a script that --headless --input replays "
                   "exactly (with the same --seed and data)");
    cli.add_option("--seed", opt.seed, "Seed of the game's one random source")
        ->capture_default_str();
    cli.add_option("--save", opt.savePath,
                   "Settings store file (default under $XDG_DATA_HOME/dashline/)")
        ->check(kNonEmptyPath);
    // Set before the option is declared, because capture_default_str copies the field's value at
    // that moment into the help text.
    opt.dataDir = DefaultDataDir();
    cli.add_option("--data", opt.dataDir, "Scene data directory")
        ->check(kNonEmptyPath)
        ->capture_default_str();
    cli.add_option("--input", opt.inputPath, "Scripted input file (T ACTION [ARGS] per line)")
        ->check(kNonEmptyPath);
    cli.add_option("--trace", opt.tracePath, "Write what happened as JSON lines to this file")
        ->check(kNonEmptyPath);
    cli.add_option("--trace-every", opt.traceEvery, "Write a frame record every Nth frame")
        ->check(WholeBetween(1, std::numeric_limits<int>::max(), "a frame count"))
        ->capture_default_str();
    cli.add_option("--seconds", opt.seconds, "Stop after this many seconds of real time")
        ->check(FiniteBetween(0, 1e9, "seconds"));
    cli.add_option("--clock", opt.clock,
                   "Start the device clock at this local date and time (YYYY-MM-DDTHH:MM:SS); it "
                   "goes on with real time, or with the frame step when headless")
        ->check([](const std::string& text) {
            return services::ParseLocalTime(text)
                       ? std::string()
                       : "\"" + Excerpt(text) +
                             "\" is not a local date and time YYYY-MM-DDTHH:MM:SS";
        });
    // The lower bound keeps out zero, a step with which time would never advance.
    cli.add_option("--frame-step", opt.frameStep,
                   "Real seconds per frame: 1/60 with --headless unless given; in the window, "
                   "this fixed step in place of the clock's time between frames (no vsync)")
        ->check(FiniteBetween(1e-4, 1.0, "seconds"));
    cli.add_option("--ads", opt.ads,
                   "Test aid: what the stand-in ads service has available (all: every advert, "
                   "with no frequency cap; without the option: all, at most one interstitial "
                   "per minute or as data/ads.json says)")
        ->check(CLI::IsMember({"all", "none", "no-video"}));

    // Declared in every build, so that one without the aids can answer with its own message below
    // instead of an unknown-option error.
    cli.add_flag("--dev", opt.dev,
                 "Developer aids over the game: a bar of switches, the developer dialog (F1), a "
                 "free camera (F2; arrows, E and Q), the multi-camera screenshot (F11), advert "
                 "test buttons, the curved-world sliders; scripts reach them with `dev CONTROL`");
    // The times stay text here and are checked after the parse, where FiniteNumber can refuse
    // "nan" and the message can quote what was typed.
    std::vector<std::pair<std::string, std::string>> shots;
    cli.add_option("--screenshot-at", shots,
                   "Save the window's picture at real time T as a PNG (T FILE; give it again for "
                   "more pictures)")
        ->type_name("T FILE");
    cli.add_flag("--fps-report", opt.fpsReport,
                 "Print the median and 95th-percentile frame time at the end");
    cli.add_option("--font", opt.fontPath, "TrueType font for the interface (default: DejaVu Sans)")
        ->check(kFontFile);

    // The date may be left out, so empty text has to pass the check.
    cli.add_option("--daily", opt.dailyDate,
                   "Play the daily run of this UTC date (YYYY-MM-DD; today's without one): the "
                   "menu's Play starts it")
        ->expected(0, 1)
        ->check([](const std::string& text) {
            return text.empty() || IsDailyDate(text)
                       ? std::string()
                       : "\"" + Excerpt(text) + "\" is not a date YYYY-MM-DD";
        });
    cli.add_option("--save-run", opt.saveRunPath,
                   "At exit, write the session's best daily attempt to this .dlrun file")
        ->check(kNonEmptyPath);
    cli.add_option("--ghost", opt.ghostPath,
                   "Race this .dlrun's runner on its day's track (the daily run of its date unless "
                   "--daily says another)")
        ->check(kNonEmptyPath);
    cli.add_option("--server", opt.server,
                   "Send daily attempts to this leaderboard (http://host:port) and show its board")
        ->check([](const std::string& text) {
            return text.starts_with("http://") || text.starts_with("https://")
                       ? std::string()
                       : "\"" + Excerpt(text) + "\" is not an http:// or https:// address";
        });
    cli.add_flag("--race-leader", opt.raceLeader,
                 "Race the day's leading run on --server's board as the ghost of the daily run, if "
                 "it arrives within five seconds");
    cli.add_option("--watch", opt.watchPath, "Play back a .dlrun and end with its summary line")
        ->check(kNonEmptyPath);

    std::vector<std::string> prefsArgs;
    auto* prefs = cli.add_subcommand("prefs",
                                     "Read or change the settings store: dump | get KEY | set "
                                     "[--int|--float|--string] KEY VALUE | reset");
    prefs->footer(
        "set without a flag stores VALUE as an int if it is a whole 32-bit number, else as a\n"
        "float if it is a finite number, else as a string; --int, --float or --string says\n"
        "which, and -- ends the flags. reset deletes every key and writes the progress keys\n"
        "afresh.");
    // Leaves the words after `prefs` unparsed for RunPrefsCommand: `prefs set --int Coins 5` hands
    // over "set", "--int", "Coins", "5". The program's own options, such as --save, therefore go
    // before `prefs`.
    prefs->prefix_command();
    prefs->allow_extras();

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help and --version as exceptions too, with exit code 0; cli.exit prints
        // their text. Real errors get status 2 in place of CLI11's own codes.
        if (e.get_exit_code() == 0) return cli.exit(e);
        std::cerr << "dashline: " << e.what() << " (see --help)\n";
        return 2;
    }

    // The date alone can't tell "--daily without a date" from "no --daily", so the option's
    // presence is kept separately.
    opt.daily = cli.count("--daily") > 0;
    for (const auto& [time, path] : shots) {
        const std::optional<double> t = FiniteNumber(time);
        if (!t || *t < 0) {
            std::cerr << "dashline: --screenshot-at: \"" << Excerpt(time)
                      << "\" is not a time in seconds (see --help)\n";
            return 2;
        }
        if (path.empty()) {
            std::cerr << "dashline: --screenshot-at: expected a file name after " << time
                      << " (see --help)\n";
            return 2;
        }
        opt.screenshots.push_back({*t, path});
    }
    // Orders the pictures by time, and those with equal times stay as given: 5 a.png, 2 b.png, 5
    // c.png becomes b, a, c.
    std::stable_sort(
        opt.screenshots.begin(), opt.screenshots.end(),
        [](const TimedScreenshot& a, const TimedScreenshot& b) { return a.at < b.at; });
    // Must be read before the next line fills in the default path, after which a given path and
    // the default look alike.
    opt.saveGiven = !opt.savePath.empty();
    if (opt.savePath.empty()) opt.savePath = DefaultPrefsPath().string();
    if (opt.dev && !kHasDevAids) {
        std::cerr << "dashline: --dev: this build has no developer aids\n";
        return 2;
    }

    // True when the subcommand was on the command line. It returns before the handlers are
    // installed, so an interrupt still ends a prefs command in the ordinary way.
    if (*prefs) {
        Log log;
        return RunPrefsCommand(prefs->remaining(), opt.savePath, log, std::cout, std::cerr);
    }

    // From here on Ctrl-C or a termination request no longer ends the process by itself; it only
    // sets the flag that RunGame is given.
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    return RunGame(opt, gStopRequested);
}

}  // namespace dl::app
