/*
 * Runs the game's program as a separate process and judges it from outside, by its exit status,
 * its printed lines, its trace and its store. Each test gets a scratch directory for the files it
 * writes, so no test depends on another's leftovers. A typical test writes an input script, runs
 * the program headless for a set number of seconds, then reads the trace back as records. The exit
 * status separates the outcomes: 0 for a run that ended well, 1 for output that could not be
 * written, 2 for a start that was refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "support/menu_times.hpp"
#include "support/process.hpp"

namespace dl {
namespace {

using test::Events;
using test::ReadTrace;
using test::RunDashline;
using test::ScratchDir;

TEST(Cli, HeadlessRunGoesFromNoneToStartThenPlayingOnStart) {
    ScratchDir dir;
    // The leading comment line also checks that the script reader skips such lines.
    const auto script = dir.Write("in.txt", "# start the run\n" + test::StartScript());
    // No adverts: nothing suspends the game between play and the run.
    auto r = RunDashline({"--headless", "--ads", "none", "--seconds", "12", "--trace",
                          dir / "t.jsonl", "--save", dir / "p.db", "--input", script});
    // A failed run stops the test here with the program's output, since its trace would tell
    // nothing more.
    ASSERT_EQ(r.status, 0) << r.out;
    const auto trace = ReadTrace(dir / "t.jsonl");
    const auto states = Events(trace, "state");
    // Exactly two changes are allowed in the whole run, so a crash or a second start within the 12
    // seconds would fail here.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["from"], "None");
    EXPECT_EQ(states[0]["to"], "Start");
    EXPECT_EQ(states[1]["to"], "Playing");
    // The change can only be recorded on a frame, so it may be off by up to one frame, 1/60 s.
    EXPECT_NEAR(states[1]["rt"].get<double>(), test::kRunStartsAt, 1.0 / 60)
        << "play, then the countdown";
    const auto scenes = Events(trace, "scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]["scene"], "Splash");
    EXPECT_EQ(scenes[1]["scene"], "Game Play");

    int frames = 0;
    for (auto& rec : trace) {
        if (rec["kind"] != "frame") continue;
        ++frames;
        // Other tests and tools can rely on these keys only if every frame record has them. The
        // check is an ASSERT so that a missing key is reported once and not for each of the 720
        // frames.
        for (const char* key : {"frame", "t", "rt", "state", "score", "coins", "gems", "timeScale",
                                "powerups", "objects", "pooled"})
            ASSERT_TRUE(rec.contains(key)) << key;
    }
    // With no --trace-every given, each frame leaves one record: 12 x 60 = 720.
    EXPECT_EQ(frames, 720) << "12 s at 60 frames per second";
    EXPECT_EQ(trace.back()["state"], "Playing");
}

TEST(Cli, TraceEveryThinsFrameRecordsAndInputEventsSayWhyNothingActed) {
    ScratchDir dir;
    // Each line meets a different situation: 0.1 falls in the splash, 9.1 presses play, 9.2 comes
    // when the menu is already gone, 9.3 names a button that does not exist, and 9.4 ends the run.
    // An action that does nothing is still traced, with an "ignored" field.
    const auto script =
        dir.Write("in.txt", "0.1 start\n9.1 start\n9.2 start\n9.3 press nothingHere\n9.4 quit\n");
    auto r = RunDashline({"--headless", "--seconds", "12", "--trace-every", "10", "--trace",
                          dir / "t.jsonl", "--save", dir / "p.db", "--input", script});
    ASSERT_EQ(r.status, 0) << r.out;
    const auto trace = ReadTrace(dir / "t.jsonl");
    const auto inputs = Events(trace, "input");
    ASSERT_EQ(inputs.size(), 5u);
    EXPECT_TRUE(inputs[0].contains("ignored")) << "no menu during the splash";
    EXPECT_FALSE(inputs[1].contains("ignored"));
    EXPECT_TRUE(inputs[2].contains("ignored")) << "the play button went with the menu";
    EXPECT_TRUE(inputs[3].contains("ignored"));
    for (auto& rec : trace) {
        if (rec["kind"] == "frame") {
            // Frame numbers in the trace stay the game's own, so with an interval of 10 the kept
            // ones are multiples of 10 and are not renumbered.
            EXPECT_EQ(rec["frame"].get<int>() % 10, 0);
        }
    }
    // The quit at 9.4 has to win over the 12 seconds asked for on the command line.
    EXPECT_LT(trace.back()["rt"].get<double>(), 9.5) << "quit ends the run";
}

TEST(Cli, PrefsSetGetAndResetThroughTheBinary) {
    ScratchDir dir;
    const auto db = dir / "p.db";
    // Each call is its own process, so a value read back later must have reached the file on disk.
    ASSERT_EQ(RunDashline({"--save", db, "prefs", "set", "Coins", "5"}).status, 0);
    auto get = RunDashline({"--save", db, "prefs", "get", "Coins"});
    EXPECT_EQ(get.status, 0);
    EXPECT_EQ(get.out, "5\n");
    // A key outside the default set, there to show that reset removes extra keys as well as
    // putting the known ones back.
    ASSERT_EQ(RunDashline({"--save", db, "prefs", "set", "PlayerIndex3", "1"}).status, 0);
    ASSERT_EQ(RunDashline({"--save", db, "prefs", "reset"}).status, 0);
    auto dump = RunDashline({"--save", db, "prefs", "dump"});
    // One line per key, with name, type and value parted by tabs. Coins is back from 5 to 0 and
    // PlayerIndex3 is gone, while gemsCount starts at 2 here.
    EXPECT_EQ(dump.out,
              "Best Score\tint\t0\nBoost Power\tint\t0\nCoins\tint\t0\nMegnet Power\tint\t0\n"
              "gemsCount\tint\t2\nisBought\tint\t0\nisMute\tint\t0\n");
}

// A trace the disk refuses: the run goes on to its end and fails it, with one line for the trace.
TEST(Cli, ATraceThatCannotBeWrittenFailsTheRunWithOneLine) {
    ScratchDir dir;
    // On Linux /dev/full opens normally but fails each write with "no space left", so the error
    // comes up during the run and not when the file is opened.
    auto r = RunDashline(
        {"--headless", "--seconds", "1", "--save", dir / "p.db", "--trace", "/dev/full"});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("dashline: --trace /dev/full: could not be written (No space left on "
                         "device)"),
              std::string::npos)
        << r.out;
    // One second at 60 frames per second: the broken trace must not cut the run short.
    EXPECT_NE(r.out.find("dashline: 60 frames"), std::string::npos) << "the run went on\n" << r.out;
    // Two lines in all, the error and the closing summary. A message for each failed write would
    // break this count.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
}

// With no display the scripted demo plays headless. Nobody plays it, so it leaves the player's
// store alone (the consent it answers, the gift time it stores, its best score): it plays on a
// temporary one, removed afterwards, unless --save names one.
TEST(Cli, TheDemoWithoutADisplayKeepsOffThePlayersStore) {
    struct Case {
        const char* name;
        bool save;
    };
    for (const Case& c : {Case{"default store", false}, Case{"--save", true}}) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        // Both directories must exist before the run: is_empty throws on a missing path, so the
        // checks below could not tell "nothing written" from "never there".
        std::filesystem::create_directories(dir.path() / "xdg");
        std::filesystem::create_directories(dir.path() / "tmp");
        // Unsetting both display variables makes the program fall back to the headless demo even
        // on a desktop. The data and temporary directories are pointed into the scratch directory,
        // which keeps the real store out of reach and lets both places be checked for leftovers.
        const std::string env =
            "env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=" + test::Quote(dir / "xdg") +
            " TMPDIR=" + test::Quote(dir / "tmp") + " ";
        std::vector<std::string> args{"--seconds", "12"};
        // Only the second row names a store; the first has to make do with the temporary one.
        if (c.save) args.insert(args.end(), {"--save", dir / "p.db"});
        auto r = test::RunDashlineAfter(env, args);
        ASSERT_EQ(r.status, 0) << r.out;
        ASSERT_NE(r.out.find("playing the headless demo"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(", state Playing,"), std::string::npos) << "it played\n" << r.out;
        // Checked in both rows: naming a store must not cause a write to the default place either.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "xdg")) << "the player's store";
        EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "tmp")) << "the demo's own, removed";
        if (c.save) {
            // Read back by a new process once the demo has ended. An exact time can be expected
            // only because the headless run does not take it from the machine's clock.
            auto get = RunDashline({"--save", dir / "p.db", "prefs", "get", "M_time"});
            EXPECT_EQ(get.out, "2026-01-01T09:00:09\n") << "the named store holds the demo's gift";
        }
    }
}

// A recording the disk refuses: the same, with one line for the recording (it once exited 0 with
// the file cut short).
TEST(Cli, ARecordingThatCannotBeWrittenFailsTheRunWithOneLine) {
    ScratchDir dir;
    auto r = RunDashline({"--headless", "--seconds", "1", "--autoplay", "--save", dir / "p.db",
                          "--record", "/dev/full"});
    EXPECT_EQ(r.status, 1) << r.out;
    // The text searched for includes the line's end, so nothing may follow the reason on that
    // line.
    EXPECT_NE(r.out.find("dashline: --record /dev/full: could not be written (No space left on "
                         "device)\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("dashline: 60 frames"), std::string::npos) << "the run went on\n" << r.out;
}

// Bytes that are no text in a script's button name reach the trace replaced, not as a crash.
TEST(Cli, AButtonNameThatIsNoTextIsTracedReplaced) {
    ScratchDir dir;
    // The bytes FF and FE can never occur in valid UTF-8, so they cannot be written to a JSON
    // trace as they are.
    const std::string script = dir.Write("in.txt", "0.5 press \xff\xfe\n");
    auto r = RunDashline({"--headless", "--seconds", "1", "--save", dir / "p.db", "--input", script,
                          "--trace", dir / "t.jsonl"});
    ASSERT_EQ(r.status, 0) << r.out;
    const auto inputs = Events(ReadTrace(dir / "t.jsonl"), "input");
    ASSERT_EQ(inputs.size(), 1u);
    // Each bad byte becomes one replacement character, U+FFFD, which is EF BF BD in UTF-8; two
    // bytes in give two characters out.
    EXPECT_EQ(inputs[0]["action"], "press \xef\xbf\xbd\xef\xbf\xbd");
}

TEST(Cli, BrokenStoreIsSetAsideAndTheGameStartsFresh) {
    ScratchDir dir;
    {
        // The stream lives in its own block so that it is flushed and closed before the program
        // opens the file.
        std::ofstream f(dir / "p.db", std::ios::binary);
        // A fixed seed gives the same 8192 bytes of garbage each time, so a failure can be
        // repeated.
        std::mt19937 gen(7);
        for (int i = 0; i < 8192; ++i) f.put(static_cast<char>(gen()));
    }
    auto r = RunDashline(
        {"--headless", "--seconds", "0.5", "--save", dir / "p.db", "--trace", dir / "t.jsonl"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(", gems 0,"), std::string::npos) << "a fresh store holds no gems\n"
                                                          << r.out;
    int asides = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) {
        // The name is matched by its beginning only, as the rest of it is not fixed here. One
        // match means that the broken file was kept under a new name, not deleted, and was set
        // aside just once.
        asides += e.path().filename().string().starts_with("p.db.corrupt-") ? 1 : 0;
    }
    EXPECT_EQ(asides, 1);
    const auto logs = Events(ReadTrace(dir / "t.jsonl"), "log");
    // The trouble has to be reported to the player's log, but only once, although the run itself
    // still succeeds with status 0.
    ASSERT_EQ(logs.size(), 1u) << "one error line";
    EXPECT_EQ(logs[0]["level"], "error");
}

// One start that must be refused. Empty strings mean that no such file is made, and mentions is a
// part of the error line, not the whole of it.
struct BadStartCase {
    const char* name;
    std::vector<std::string> args;
    std::string script;    // written to in.txt when not empty
    std::string dataJson;  // written to data/gameplay.json when not empty
    const char* mentions;  // the error line names this
};

class CliRefuses : public ::testing::TestWithParam<BadStartCase> {};

// Builds a command line that would work but for the case's own fault, then checks the refusal.
// Every case must give the same form of answer, so a new kind of bad input needs only a row in the
// table.
TEST_P(CliRefuses, WithStatusTwoAndOneClearLine) {
    const auto& c = GetParam();
    ScratchDir dir;
    std::vector<std::string> args = {"--headless"};
    // The case's own --seconds or --save stands alone: CLI11 refuses an option given twice.
    for (const std::string option : {"--seconds", "--save"}) {
        if (std::find(c.args.begin(), c.args.end(), option) != c.args.end()) continue;
        args.push_back(option);
        // The defaults keep the store in the scratch directory and limit the run to one second, so
        // a case that is wrongly accepted still ends soon.
        args.push_back(option == "--save" ? dir / "p.db" : "1");
    }
    if (!c.script.empty()) {
        args.push_back("--input");
        args.push_back(dir.Write("in.txt", c.script));
    }
    if (!c.dataJson.empty()) {
        // The directory has to be there before the file is written, and --data is given the
        // directory, not the file.
        std::filesystem::create_directories(dir.path() / "data");
        dir.Write("data/gameplay.json", c.dataJson);
        args.push_back("--data");
        args.push_back(dir / "data");
    }
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = RunDashline(args);
    // Status 2 sets a refused start apart from status 1, a run that went ahead but could not write
    // its output.
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find(c.mentions), std::string::npos) << r.out;
    // Counting line ends catches both extra lines, such as a usage text, and a message that is not
    // ended.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    // Short and printable, whatever the input held.
    EXPECT_LT(r.out.size(), 400u);
    // Only line ends and the printable ASCII range from 0x20 to 0x7e may come out. Control bytes
    // quoted from a script would otherwise act on the terminal, so they have to be shown escaped,
    // as in the last case of the table.
    EXPECT_TRUE(std::all_of(r.out.begin(), r.out.end(), [](char ch) {
        return ch == '\n' || (ch >= 0x20 && ch < 0x7f);
    })) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, CliRefuses,
    ::testing::Values(
        BadStartCase{"UnknownOption", {"--bogus"}, "", "", "--bogus"},
        BadStartCase{"BadSeed", {"--seed", "abc"}, "", "", "--seed"},
        BadStartCase{"UnknownAction", {}, "0.5 fly\n", "", "in.txt:1: unknown action"},
        BadStartCase{"BadSwipe", {}, "# c\n\n0.5 swipe sideways\n", "", "in.txt:3"},
        BadStartCase{"TimeBackwards", {}, "1 start\n0.5 quit\n", "", "in.txt:2"},
        BadStartCase{"BadKey", {}, "1 key hyper\n", "", "unknown key"},
        BadStartCase{"DataWrongType",
                     {},
                     "",
                     R"({"GameManager": {"gravity": "strong"}})",
                     "gameplay.json: GameManager.gravity: expected a number"},
        BadStartCase{"DataUnknownField",
                     {},
                     "",
                     R"({"GameManager": {"gravty": 1}})",
                     "GameManager.gravty: unknown field"},
        BadStartCase{"DataLanesOutOfOrder",
                     {},
                     "",
                     R"({"GameManager": {"lanePositions": [1, 0, -1]}})",
                     "GameManager.lanePositions"},
        BadStartCase{"DataLeanTooFar",
                     {},
                     "",
                     R"({"PlayerScript": {"leanDegrees": 90}})",
                     "PlayerScript.leanDegrees"},
        BadStartCase{"DataShakeBackwards",
                     {},
                     "",
                     R"({"Camera": {"shakeSeconds": -1}})",
                     "Camera.shakeSeconds"},
        BadStartCase{"DataNotJson", {}, "", "{", "not valid JSON"},
        BadStartCase{
            "MissingScript", {"--input", "/nonexistent/in.txt"}, "", "", "/nonexistent/in.txt"},
        // Numbers that are no time at all: a run that would never end or never start.
        BadStartCase{"SecondsNan", {"--seconds", "nan"}, "", "", "--seconds: expected seconds"},
        BadStartCase{"SecondsInf", {"--seconds", "inf"}, "", "", "--seconds: expected seconds"},
        BadStartCase{"FrameStepNan", {"--frame-step", "nan"}, "", "", "--frame-step: expected"},
        BadStartCase{"ScreenshotAtNan",
                     {"--screenshot-at", "nan", "x.png"},
                     "",
                     "",
                     "--screenshot-at: \"nan\""},
        BadStartCase{"EmptySave", {"--save", ""}, "", "", "--save: expected a path"},
        BadStartCase{"EmptyTrace", {"--trace", ""}, "", "", "--trace: expected a path"},
        BadStartCase{"TraceInNoDirectory",
                     {"--trace", "/nonexistent/t.jsonl"},
                     "",
                     "",
                     "--trace /nonexistent/t.jsonl: cannot be written (No such file or directory)"},
        BadStartCase{"EndlessScript",
                     {"--input", "/dev/zero"},
                     "",
                     "",
                     "/dev/zero: cannot be read (not a regular file)"},
        BadStartCase{"ScriptIsADirectory",
                     {"--input", "/"},
                     "",
                     "",
                     "/: cannot be read (not a regular file)"},
        // Read whole, it never ended (16.8 GB, then an abort).
        BadStartCase{"FontDevice",
                     {"--font", "/dev/zero"},
                     "",
                     "",
                     "--font: \"/dev/zero\": not a regular file"},
        BadStartCase{"AutoplaySkillNan",
                     {"--autoplay-skill", "nan"},
                     "",
                     "",
                     "--autoplay-skill: expected a skill from 0 to 1, got \"nan\""},
        // These two once printed their bound as a 309-digit number.
        BadStartCase{"AutoplayRunsNegative",
                     {"--autoplay-runs", "-1"},
                     "",
                     "",
                     "--autoplay-runs: expected a number of runs from 0 to 2147483647, got \"-1\""},
        BadStartCase{"TraceEveryZero",
                     {"--trace-every", "0"},
                     "",
                     "",
                     "--trace-every: expected a frame count from 1 to 2147483647, got \"0\""},
        // A step so small that time stood still, --seconds or not.
        BadStartCase{"ScriptStepTiny", {}, "0 step 1e-300\n", "", "in.txt:1: expected a step"},
        BadStartCase{"ScriptStoreIntPastInt",
                     {},
                     "0 store\n0 store int Coins 3000000000\n",
                     "",
                     "in.txt:2: expected a whole number"},
        BadStartCase{"ScriptTimeNan", {}, "nan start\n", "", "in.txt:1: expected a time"},
        BadStartCase{"ScriptPositionInf", {}, "1 tap inf 3\n", "", "in.txt:1: expected a position"},
        BadStartCase{"ScriptControlBytes",
                     {},
                     "1 \x1b[2J\x1b]0;owned\x07" + std::string(10 << 20, 'x') + "\n",
                     "",
                     "in.txt:1: the line is"},
        BadStartCase{"ScriptControlBytesInAWord",
                     {},
                     "1 key \x1b[2J\x07\n",
                     "",
                     "unknown key \"\\x1b[2J\\x07\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cli, HelpListsEveryOptionAndVersionPrints) {
    auto help = RunDashline({"--help"});
    EXPECT_EQ(help.status, 0);
    // Options are looked for one by one, so the help text can be reworded or reordered without
    // breaking this test.
    for (const char* opt : {"--headless", "--seed", "--save", "--data", "--input", "--trace",
                            "--trace-every", "--seconds", "prefs", "--version"})
        EXPECT_NE(help.out.find(opt), std::string::npos) << opt;
    auto version = RunDashline({"--version"});
    EXPECT_EQ(version.status, 0);
    // rfind with position 0 can match only at the very start, so this checks that the output
    // begins with the program's name and leaves the version itself open.
    EXPECT_EQ(version.out.rfind("dashline ", 0), 0u) << version.out;
    auto prefs = RunDashline({"prefs", "--help"});
    EXPECT_EQ(prefs.status, 0);
    for (const char* usage : {"dump", "get KEY", "set [--int|--float|--string] KEY VALUE", "reset"})
        EXPECT_NE(prefs.out.find(usage), std::string::npos) << usage << " in:\n" << prefs.out;
}

// The summary's gems are the stored ones, which the revive offer spends: a fresh store has none
// (the progress holder's 2 are nobody's), and a gem revive leaves one fewer.
TEST(Cli, TheSummaryLineShowsTheStoredGems) {
    ScratchDir dir;
    const auto plain = dir.Write("plain.txt", test::StartScript());
    // A first run with no revive finds out when the runner crashes, so the test need not hold a
    // fixed time that would change with the track or the tuning.
    auto fresh = RunDashline({"--headless", "--seconds", "26", "--save", dir / "fresh.db",
                              "--input", plain, "--trace", dir / "plain.jsonl"});
    ASSERT_EQ(fresh.status, 0) << fresh.out;
    EXPECT_NE(fresh.out.find(", gems 0,"), std::string::npos) << fresh.out;
    // -1 stands for no crash yet; the check for it below keeps the first GameOver and passes over
    // later ones.
    double crash = -1;
    for (auto& e : Events(ReadTrace(dir / "plain.jsonl"), "state"))
        if (e["to"] == "GameOver" && crash < 0) crash = e["rt"].get<double>();
    // Stops the test if the run never crashed, since the times worked out from the crash would
    // then mean nothing.
    ASSERT_GT(crash, test::kRunStartsAt);

    // Gives the second run three gems through the prefs command before the game opens the same
    // store.
    ASSERT_EQ(RunDashline({"--save", dir / "gems.db", "prefs", "set", "gemsCount", "3"}).status, 0);
    // Revive is pressed half a second after the crash and the run ends half a second after that.
    // This works only because the second run, with the same start script, crashes at the same
    // moment as the first.
    const auto revive =
        dir.Write("revive.txt", test::StartScript(std::to_string(crash + 0.5) + " press saveMe\n"));
    auto r = RunDashline({"--headless", "--seconds", std::to_string(crash + 1.0), "--save",
                          dir / "gems.db", "--input", revive});
    ASSERT_EQ(r.status, 0) << r.out;
    // Three stored gems less the one spent leaves 2.
    EXPECT_NE(r.out.find(", gems 2,"), std::string::npos) << r.out;
}

TEST(Cli, SameSeedAndScriptGiveTheSameTrace) {
    ScratchDir dir;
    // Two swipes during the run make the comparison cover the player's input as well as the track
    // that the seed lays.
    const auto script = dir.Write("in.txt", test::StartScript("11.5 swipe left\n11.7 swipe up\n"));
    std::string traces[2];
    for (int i = 0; i < 2; ++i) {
        const auto path = dir / ("t" + std::to_string(i) + ".jsonl");
        // Both runs must start from an empty store, or what the first one saved could change the
        // second. On the first pass there is no file yet, and remove then just returns false.
        std::filesystem::remove(dir / "p.db");
        ASSERT_EQ(RunDashline({"--headless", "--seconds", "13", "--seed", "99", "--save",
                               dir / "p.db", "--input", script, "--trace", path})
                      .status,
                  0);
        std::ifstream in(path);
        traces[i].assign(std::istreambuf_iterator<char>(in), {});
    }
    // Two empty files would also be equal, so this makes sure that there is something to compare.
    EXPECT_FALSE(traces[0].empty());
    // The whole text is compared byte for byte, so anything that differs between runs, such as a
    // real clock time or a path, must stay out of the trace.
    EXPECT_EQ(traces[0], traces[1]);
}

}  // namespace
}  // namespace dl
