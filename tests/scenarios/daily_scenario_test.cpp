// The daily run end to end: the day's track whatever came before it, the day's best kept, a run
// exported, refused when it is not this game's, and watched to the same happenings and score.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/menu_times.hpp"
#include "support/process.hpp"

namespace dl {
namespace {

using test::ReadTrace;
using test::RunDashline;
using test::ScratchDir;

// The track of the last scene built, as it was laid: every block and pickup, in order, without the
// frame it came at.
std::vector<std::string> Track(const std::string& trace) {
    std::vector<std::string> out;
    for (auto r : ReadTrace(trace)) {
        if (r["kind"] == "event" && r["name"] == "scene") out.clear();
        if (r["kind"] != "event" || (r["name"] != "block" && r["name"] != "pickup")) continue;
        for (const char* when : {"frame", "t", "rt"}) r.erase(when);
        out.push_back(r.dump());
    }
    return out;
}

std::vector<nlohmann::json> Events(const std::string& trace, const std::string& name) {
    std::vector<nlohmann::json> out;
    for (const auto& r : ReadTrace(trace))
        if (r["kind"] == "event" && r["name"] == name) out.push_back(r);
    return out;
}

// The trace without the input (a script's form of it differs from the bot's) nor the attempts'
// own records, one record per line.
std::vector<std::string> Happenings(const std::string& trace) {
    std::vector<std::string> out;
    for (const auto& r : ReadTrace(trace))
        if (!(r["kind"] == "event" && (r["name"] == "input" || r["name"] == "daily")))
            out.push_back(r.dump());
    return out;
}

TEST(DailyScenario, TheSameDateLaysTheSameTrackWhateverCameBeforeAndAnotherDateAnother) {
    ScratchDir dir;
    // The runner runs straight through everything: the track is all that differs.
    const std::string viaMenu = dir.Write("menu.txt", test::StartScript());
    // The button, after the menu was looked at for a while.
    const std::string viaButton =
        dir.Write("button.txt",
                  std::to_string(test::kConsentAt) +
                      " press ConsentNo\n13.5 press DailyRunButton\n13.6 press DailyPlayButton\n");
    auto play = [&](const std::string& name, std::vector<std::string> extra) {
        std::vector<std::string> args = {
            "--headless", "--seconds",          "60",      "--invulnerable",
            "--save",     dir / (name + ".db"), "--trace", dir / (name + ".jsonl")};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto r = RunDashline(args);
        EXPECT_EQ(r.status, 0) << r.out;
        return Track(dir / (name + ".jsonl"));
    };
    const auto menu = play("menu", {"--daily", "2027-01-03", "--seed", "1", "--input", viaMenu});
    const auto button =
        play("button", {"--clock", "2027-01-03T23:10:00", "--seed", "77", "--input", viaButton});
    ASSERT_GT(menu.size(), 10u);
    EXPECT_EQ(menu, button);
    // Started by the button, the run plays at once: nobody pressed play.
    const auto states = Events(dir / "button.jsonl", "state");
    EXPECT_TRUE(std::any_of(states.begin(), states.end(),
                            [](const auto& s) { return s["to"] == "Playing"; }));
    EXPECT_NE(play("other", {"--daily", "2027-01-04", "--seed", "1", "--input", viaMenu}), menu);
    // A normal run of that seed is not the day's.
    EXPECT_NE(play("normal", {"--seed", "1", "--input", viaMenu}), menu);
}

TEST(DailyScenario, AnExportedRunWatchedGivesTheSameHappeningsAndScore) {
    ScratchDir dir;
    // With a gem the bot revives once, after the offer's advert has held the game.
    ASSERT_EQ(RunDashline({"--save", dir / "p.db", "prefs", "set", "gemsCount", "1"}).status, 0);
    const auto played =
        RunDashline({"--headless", "--daily", "2027-01-03", "--autoplay", "--autoplay-skill", "0.8",
                     "--autoplay-runs", "1", "--seconds", "300", "--save", dir / "p.db", "--trace",
                     dir / "played.jsonl", "--save-run", dir / "best.dlrun"});
    ASSERT_EQ(played.status, 0) << played.out;
    EXPECT_NE(played.out.find(" 1 revives"), std::string::npos) << played.out;
    const auto attempts = Events(dir / "played.jsonl", "daily");
    ASSERT_EQ(attempts.size(), 1u) << played.out;
    const int score = attempts[0]["score"];
    EXPECT_GT(score, 0);
    EXPECT_TRUE(attempts[0]["best"]) << "the day's first attempt is its best";

    const auto watched = RunDashline({"--headless", "--watch", dir / "best.dlrun", "--save",
                                      dir / "w.db", "--trace", dir / "watched.jsonl"});
    ASSERT_EQ(watched.status, 0) << watched.out;
    const std::string line = "dashline: watched the daily run of 2027-01-03 by Player: score " +
                             std::to_string(score) + ", as it claimed " + std::to_string(score);
    EXPECT_NE(watched.out.find(line + "\n"), std::string::npos) << watched.out;
    EXPECT_EQ(watched.out.substr(watched.out.size() - line.size() - 1), line + "\n")
        << "the summary ends the output";
    EXPECT_FALSE(std::filesystem::exists(dir / "w.db")) << "a watched run plays on its own store";
    // The watched run ends with the attempt; the session went on to the menu.
    const auto a = Happenings(dir / "played.jsonl"), b = Happenings(dir / "watched.jsonl");
    ASSERT_GT(b.size(), 1000u);
    ASSERT_LE(b.size(), a.size());
    for (std::size_t i = 0; i < b.size(); ++i) ASSERT_EQ(a[i], b[i]) << "record " << i;
    // It ends at the attempt's last game over, after its revive.
    int lastGameOver = -1;
    for (const auto& e : Events(dir / "played.jsonl", "state"))
        if (e["to"] == "GameOver") lastGameOver = e["frame"];
    EXPECT_EQ(ReadTrace(dir / "watched.jsonl").back()["frame"], lastGameOver);

    // The day's best is kept beside the store: the same attempt again is no better.
    ASSERT_EQ(RunDashline({"--save", dir / "p2.db", "prefs", "set", "gemsCount", "1"}).status, 0);
    const auto again =
        RunDashline({"--headless", "--daily", "2027-01-03", "--autoplay", "--autoplay-skill", "0.8",
                     "--autoplay-runs", "1", "--seconds", "300", "--save", dir / "p2.db", "--trace",
                     dir / "again.jsonl"});
    ASSERT_EQ(again.status, 0) << again.out;
    const auto second = Events(dir / "again.jsonl", "daily");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]["score"], score);
    EXPECT_FALSE(second[0]["best"]);

    // Other data replays another game: refused before a frame, naming both.
    std::filesystem::create_directories(dir.path() / "data");
    for (const auto& f :
         std::filesystem::directory_iterator(std::string(DASHLINE_SOURCE_DIR) + "/data"))
        std::filesystem::copy_file(f.path(), dir.path() / "data" / f.path().filename());
    std::ofstream(dir.path() / "data" / "ads.json", std::ios::app) << "\n";
    const auto foreign = RunDashline({"--headless", "--watch", dir / "best.dlrun", "--data",
                                      dir / "data", "--save", dir / "f.db"});
    EXPECT_EQ(foreign.status, 2);
    EXPECT_NE(
        foreign.out.find("dashline: --watch " + (dir / "best.dlrun") + ": recorded with data "),
        std::string::npos)
        << foreign.out;
    EXPECT_NE(foreign.out.find("; this game has data "), std::string::npos) << foreign.out;
    EXPECT_EQ(foreign.out.find(" frames,"), std::string::npos) << "nothing was played";
}

// The trace without the ghost's events, and without the counts of objects (the ghost is one).
std::vector<std::string> WithoutGhost(const std::string& trace) {
    std::vector<std::string> out;
    for (auto r : ReadTrace(trace)) {
        if (r["kind"] == "event" && r["name"] == "ghost") continue;
        r.erase("objects");
        r.erase("pooled");
        out.push_back(r.dump());
    }
    return out;
}

TEST(DailyScenario, AGhostRunsTheRecordedDistanceEachSecondAndTouchesNothingOfTheLiveRun) {
    ScratchDir dir;
    std::filesystem::create_directories(dir.path() / "a");
    std::filesystem::create_directories(dir.path() / "b");
    const std::vector<std::string> bot = {
        "--headless",      "--autoplay", "--autoplay-skill", "0.8",
        "--autoplay-runs", "1",          "--seconds",        "300"};
    auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = bot;
        args.insert(args.end(), extra.begin(), extra.end());
        const auto r = RunDashline(args);
        EXPECT_EQ(r.status, 0) << r.out;
    };
    run({"--daily", "2027-01-03", "--save", dir / "a/p.db", "--trace", dir / "played.jsonl",
         "--save-run", dir / "best.dlrun"});
    // The same play again, racing it (the daily run of the file's date).
    run({"--ghost", dir / "best.dlrun", "--save", dir / "b/p.db", "--trace", dir / "raced.jsonl"});

    const auto played = ReadTrace(dir / "played.jsonl");
    double start = -1;
    for (const auto& r : played)
        if (r["kind"] == "event" && r["name"] == "state" && r["to"] == "Playing") start = r["t"];
    ASSERT_GE(start, 0);
    const auto ghost = Events(dir / "raced.jsonl", "ghost");
    ASSERT_GT(ghost.size(), 20u);
    for (const auto& g : ghost) {
        const int second = g["second"];
        // The recorded frame nearest that second of the run, and how far a frame moved it.
        const nlohmann::json* nearest = nullptr;
        for (const auto& r : played) {
            if (r["kind"] != "frame" || !r.contains("z")) continue;
            if (!nearest || std::abs(double(r["t"]) - start - second) <
                                std::abs(double((*nearest)["t"]) - start - second))
                nearest = &r;
        }
        ASSERT_TRUE(nearest);
        const double frameMotion = double((*nearest)["speed"]) / 60.0;
        EXPECT_NEAR(double(g["z"]), double((*nearest)["z"]), frameMotion) << "second " << second;
    }
    EXPECT_EQ(WithoutGhost(dir / "raced.jsonl"), WithoutGhost(dir / "played.jsonl"));
}

TEST(DailyScenario, TheOptionsRefuseWhatTheyCannotDo) {
    ScratchDir dir;
    std::ofstream(dir / "junk.dlrun") << "hello";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"--daily", "2027-02-30"}, 2, "\"2027-02-30\" is not a date YYYY-MM-DD"},
        {{"--watch", dir / "junk.dlrun"},
         2,
         "--watch " + (dir / "junk.dlrun") + ": not a Dashline run"},
        {{"--watch", dir / "none.dlrun"}, 2, ": cannot be read (no such file)"},
        {{"--ghost", dir / "junk.dlrun"},
         2,
         "--ghost " + (dir / "junk.dlrun") + ": not a Dashline run"},
        {{"--seconds", "5", "--save-run", dir / "x.dlrun"},
         1,
         "--save-run " + (dir / "x.dlrun") + ": no daily attempt was played to save"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--save", dir / "s.db"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = RunDashline(args);
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace dl
