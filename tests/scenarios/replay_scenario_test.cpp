// Same seed and input, same game: a trace written twice is the same to the byte, and a recorded
// session replays headless to the same happenings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.hpp"

namespace dl {
namespace {

using test::ReadTrace;
using test::RunDashline;
using test::ScratchDir;

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The trace without the `input` events (a replay's input comes from a script, the session's from
// a window or a bot), one record per line.
std::vector<std::string> WithoutInput(const std::string& path) {
    std::vector<std::string> out;
    for (const auto& r : ReadTrace(path))
        if (!(r["kind"] == "event" && r["name"] == "input")) out.push_back(r.dump());
    return out;
}

// The summary line: frames, time, state, score, coins, gems, best score.
std::string Summary(const std::string& out) {
    const auto at = out.find("dashline: ");
    return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

struct DeterminismCase {
    const char* name;
    std::vector<std::string> args;
};

void PrintTo(const DeterminismCase& c, std::ostream* os) { *os << c.name; }

class Determinism : public ::testing::TestWithParam<DeterminismCase> {};

TEST_P(Determinism, TheSameSeedAndInputWriteTheSameTraceToTheByte) {
    ScratchDir dir;
    const std::string script = std::string(DASHLINE_SOURCE_DIR) + "/data/demo.txt";
    auto run = [&](const std::string& name, const std::string& seed) {
        // The device's clock set too: the daily gift and the prompts read it.
        std::vector<std::string> args = {"--headless",
                                         "--seed",
                                         seed,
                                         "--clock",
                                         "2026-03-02T10:00:00",
                                         "--save",
                                         dir / (name + ".db"),
                                         "--trace",
                                         dir / (name + ".jsonl")};
        for (const auto& a : GetParam().args) args.push_back(a == "SCRIPT" ? script : a);
        const auto r = RunDashline(args);
        EXPECT_EQ(r.status, 0) << r.out;
        return Slurp(dir / (name + ".jsonl"));
    };
    const std::string first = run("first", "5"), second = run("second", "5");
    ASSERT_GT(first.size(), 100000u) << "a trace with a run in it";
    EXPECT_TRUE(first == second) << "the two traces differ";
    EXPECT_NE(first, run("other", "6")) << "another seed, another run";
}

INSTANTIATE_TEST_SUITE_P(
    , Determinism,
    ::testing::Values(DeterminismCase{"Script", {"--input", "SCRIPT", "--seconds", "30"}},
                      DeterminismCase{"Autoplay", {"--autoplay", "--seconds", "45"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReplayCase {
    const char* name;
    std::string seed;
    std::vector<std::string> play;                    // more options for the recorded session
    std::vector<std::vector<std::string>> prefsSets;  // `prefs set` arguments before it
    const char* recorded;                             // a line the recording holds
};

void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.name; }

class Replay : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(Replay, ARecordedSessionReplaysToTheSameTraceWithoutTouchingTheStoreFile) {
    const ReplayCase& c = GetParam();
    ScratchDir dir;
    for (const auto& set : c.prefsSets) {
        std::vector<std::string> args = {"--save", dir / "played.db", "prefs", "set"};
        args.insert(args.end(), set.begin(), set.end());
        ASSERT_EQ(RunDashline(args).status, 0);
    }
    // The bot plays, with adverts on (play's card suspends the game), and the session is recorded.
    std::vector<std::string> play = {
        "--headless", "--seed",          c.seed,    "--autoplay",
        "--save",     dir / "played.db", "--trace", dir / "played.jsonl",
        "--record",   dir / "rec.txt"};
    play.insert(play.end(), c.play.begin(), c.play.end());
    const auto played = RunDashline(play);
    ASSERT_EQ(played.status, 0) << played.out;
    const std::string recording = Slurp(dir / "rec.txt");
    EXPECT_NE(recording.find(c.recorded), std::string::npos) << c.recorded;
    EXPECT_NE(recording.find("press PlayButton"), std::string::npos);
    EXPECT_NE(recording.find(" down 288 512"), std::string::npos) << "the bot's strokes";

    // The replay as the recording's header says, on another store file, which it neither reads nor
    // writes: no bot and no --seconds, and the device's clock from the second the session began.
    const std::string clock = test::ReplayClock(recording);
    ASSERT_EQ(clock.size(), 19u) << recording.substr(0, 300);
    const auto replayed =
        RunDashline({"--headless", "--seed", c.seed, "--clock", clock, "--input", dir / "rec.txt",
                     "--save", dir / "other.db", "--trace", dir / "replayed.jsonl"});
    ASSERT_EQ(replayed.status, 0) << replayed.out;
    EXPECT_FALSE(std::filesystem::exists(dir / "other.db"));
    EXPECT_EQ(Summary(replayed.out), Summary(played.out));
    const auto a = WithoutInput(dir / "played.jsonl"), b = WithoutInput(dir / "replayed.jsonl");
    ASSERT_GT(a.size(), 4000u);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "record " << i;
}

INSTANTIATE_TEST_SUITE_P(
    , Replay,
    ::testing::Values(
        // From a store with a gem: the bot revives once.
        ReplayCase{"AGemAndARevive",
                   "4",
                   {"--seconds", "70"},
                   {{"gemsCount", "1"}},
                   "store int gemsCount 1"},
        // A clumsy bot crashes often: the game-over adverts suspend the game, and its presses
        // after them were once written at the game's clock, behind the app's.
        ReplayCase{"PressesAfterFullScreenAdverts",
                   "3",
                   {"--seconds", "130", "--autoplay-skill", "0.7"},
                   {},
                   "press saveMe"},
        // A store with what a script line could not hold before: NaN and an infinity, and a
        // string longer than a line.
        ReplayCase{"AStoreOfOddValues",
                   "4",
                   {"--seconds", "50"},
                   {{"--float", "volumeX", "nan"},
                    {"--float", "farX", "-inf"},
                    {"--string", "noteX", std::string(2000, 'n') + " and more"}},
                   "store float volumeX nan"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dl
