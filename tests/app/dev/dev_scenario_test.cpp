// The developer aids through the binary, headless: unused they change nothing of the game, every
// aid answers a script, and the track recycles while the free camera looks elsewhere.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/menu_times.hpp"
#include "support/process.hpp"

namespace dl {
namespace {

using test::Events;
using test::ReadTrace;
using test::RunDashline;
using test::ScratchDir;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A run of `seconds` of the script; the trace's text.
std::string TraceOf(const ScratchDir& dir, const std::string& name, const std::string& script,
                    std::vector<std::string> extra, const std::string& seconds = "40") {
    std::vector<std::string> args = {"--headless",
                                     "--seed",
                                     "5",
                                     "--seconds",
                                     seconds,
                                     "--input",
                                     dir.Write(name + ".txt", script),
                                     "--save",
                                     dir / (name + ".db"),
                                     "--trace",
                                     dir / (name + ".jsonl")};
    args.insert(args.end(), extra.begin(), extra.end());
    const auto r = RunDashline(args);
    EXPECT_EQ(r.status, 0) << r.out;
    return ReadAll(dir / (name + ".jsonl"));
}

// A run with swipes, keys (the arrows among them), a pause and a revive offer left to run out.
const std::string kRun = test::StartScript(
    "9.3 press closeAd\n"
    "12.0 key f1\n"  // the developer dialog, opened and closed again where there is one
    "12.5 swipe left\n"
    "13.0 key right\n"
    "14.0 key up\n"
    "15.0 key f1\n"
    "16.0 swipe down\n"
    "17.0 press onPauseClicked\n"
    "18.0 press onResumeClicked\n"
    "19.0 key a\n"
    "21.0 swipe right\n");

TEST(DevAidsScenario, UnusedTheyChangeNothingOfTheGame) {
    ScratchDir dir;
    const std::string plain = TraceOf(dir, "plain", kRun, {});
    const std::string dev = TraceOf(dir, "dev", kRun, {"--dev"});
    ASSERT_FALSE(plain.empty());
    EXPECT_GT(Events(ReadTrace(dir / "plain.jsonl"), "command").size(), 3u);
    // Byte for byte: every frame record (objects counted among them) and every event.
    EXPECT_TRUE(plain == dev)
        << "the traces part at byte "
        << std::mismatch(plain.begin(), plain.end(), dev.begin(), dev.end()).first - plain.begin();
}

TEST(DevAidsScenario, EveryAidAnswersAScript) {
    ScratchDir dir;
    const std::string script = test::StartScript(
        "9.3 press closeAd\n"
        "11.5 dev dialog\n"
        "12.0 dev gem\n"
        "12.2 dev multiplier\n"
        "12.4 dev coins\n"
        "12.6 dev ads\n"
        "12.8 dev banner pause\n"
        "13.0 dev fill interstitial\n"
        "13.2 dev bend\n"
        "13.4 dev freecam\n"
        "13.5 key left\n"
        "13.6 dev freecam\n"
        "13.8 dev multishot\n"
        "14.0 dev crash\n"
        "14.5 dev background\n");
    // Invulnerable, so that nothing but the crash button ends the run.
    TraceOf(dir, "all", script, {"--dev", "--invulnerable"}, "15");
    const auto trace = ReadTrace(dir / "all.jsonl");
    // Every click found its control and nothing refused it.
    std::vector<std::string> clicked;
    for (const auto& e : Events(trace, "dev")) {
        EXPECT_FALSE(e.contains("ignored")) << e.dump();
        clicked.push_back(e["control"]);
    }
    EXPECT_EQ(clicked,
              (std::vector<std::string>{"dialog", "gem", "multiplier", "coins", "ads",
                                        "banner pause", "fill interstitial", "bend", "freecam",
                                        "freecam", "multishot", "crash", "background"}));
    // ... and each did what it says, traced as the game traces it.
    auto has = [&](const std::string& name, const std::string& key, const nlohmann::json& value) {
        for (const auto& e : Events(trace, name)) {
            if (e.contains(key) && e[key] == value) return true;
        }
        return false;
    };
    EXPECT_TRUE(has("store", "key", "gemsCount"));
    EXPECT_TRUE(has("powerup", "power", "Multiplier"));
    EXPECT_TRUE(has("ad", "op", "SHOW_BANNER"));
    EXPECT_TRUE(has("freecam", "on", false));
    EXPECT_TRUE(has("state", "to", "GameOver"));
    EXPECT_TRUE(has("focus", "focus", false));
    // Headless nothing is drawn: the screenshot says so, and counts nothing.
    EXPECT_TRUE(
        has("multishot", "ignored", "no picture can be drawn here (the window draws them)"));
    const auto frames = [&] {
        std::vector<nlohmann::json> out;
        for (const auto& r : trace)
            if (r["kind"] == "frame") out.push_back(r);
        return out;
    }();
    ASSERT_FALSE(frames.empty());
    EXPECT_GE(frames.back()["coins"].get<int>(), 100);
}

TEST(DevAidsScenario, WithoutDevAScriptsClickIsRefusedWithTheReason) {
    ScratchDir dir;
    TraceOf(dir, "plain", "1.0 dev dialog\n", {}, "2");
    const auto inputs = Events(ReadTrace(dir / "plain.jsonl"), "input");
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0]["action"], "dev dialog");
    EXPECT_EQ(inputs[0]["ignored"], "no developer aids (run with --dev)");
}

TEST(DevAidsScenario, TheTrackRecyclesWhileTheFreeCameraLooksElsewhere) {
    ScratchDir dir;
    // The free camera detaches once the run is on and slides far back; the runner runs on.
    std::string moves = "12.0 dev freecam\n";
    for (int i = 0; i < 60; ++i) moves += std::to_string(12.1 + i * 0.05) + " key down\n";
    const std::string base = test::StartScript("9.3 press closeAd\n");
    const auto segments = [&](const std::string& name, const std::string& script) {
        TraceOf(dir, name, script, {"--dev", "--invulnerable"}, "70");
        std::vector<double> z;
        for (const auto& e : Events(ReadTrace(dir / (name + ".jsonl")), "segment"))
            z.push_back(e["z"].get<double>());
        return z;
    };
    const auto free = segments("free", base + moves);
    const auto plain = segments("plain", base);
    // A minute of running moves segments to the front again and again, exactly as without it.
    EXPECT_GT(plain.size(), 12u);
    EXPECT_EQ(free, plain);
}

}  // namespace
}  // namespace dl
