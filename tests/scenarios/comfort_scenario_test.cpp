// The comfort settings through the binary: chosen in the menu's options and on the controls page,
// they are what the next launch starts with; and reduced motion leaves the crash's shake out of
// the trace.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/menu_times.hpp"
#include "support/process.hpp"

namespace dl {
namespace {

using test::Events;
using test::ReadTrace;
using test::RunDashline;
using test::ScratchDir;

// Writes one input line per step, the first at `from` and each later one `step` seconds after the
// last: from 9 they fall at 9, 9.4, 9.8. Times must not run backwards, as the game refuses such a
// script, so `step` may not be negative.
std::string Script(std::initializer_list<const char*> steps, double from, double step = 0.4) {
    std::ostringstream s;
    double t = from;
    for (const char* line : steps) {
        s << t << " " << line << "\n";
        t += step;
    }
    return s.str();
}

// Two launches share one store and nothing else, so what the second reports as loaded was saved by
// the first.
TEST(ComfortScenario, SettingsAndKeysChosenInTheMenuAreThereAfterARestart) {
    ScratchDir dir;
    const std::string save = dir / "prefs.db";
    // The order follows the menus: a panel is opened before its buttons are pressed and closed
    // before the next. "press KeyJump" makes the page wait for a key, and "key k" is then taken as
    // the new binding. The 17 steps span 16 × 0.4 = 6.4 s, and quit must come before the 20 s
    // limit.
    const auto choose = dir.Write(
        "choose.txt",
        Script({"press SettingsButton", "press OptionsButton", "press MusicDown", "press MusicDown",
                "press EffectsDown", "press ReducedMotionButton", "press HighContrastButton",
                "press TextSizeButton", "press LeftHandedButton", "press OptionsCloseButton",
                "press SettingsCloseButton", "press TipsButton", "press ControlsButton",
                "press KeyJump", "key k", "press TipsOKButton", "quit"},
               test::kMenuShownAt + 0.2));
    auto first = RunDashline({"--headless", "--ads", "none", "--save", save, "--input", choose,
                              "--trace", dir / "first.jsonl", "--seconds", "20"});
    ASSERT_EQ(first.status, 0) << first.out;
    const auto chosen = Events(ReadTrace(dir / "first.jsonl"), "comfort");
    ASSERT_FALSE(chosen.empty());
    EXPECT_EQ(chosen.front()["changed"], "loaded");
    EXPECT_EQ(chosen.front()["musicVolume"], 100) << "a fresh store starts on the defaults";
    // The key was the last thing changed, so its event closes the list.
    EXPECT_EQ(chosen.back()["changed"], "bindings");

    // The next launch: the settings as chosen, from the start; and K jumps in a run.
    const auto play = dir.Write("play.txt", test::StartScript("12.5 key k\n"));
    auto second = RunDashline({"--headless", "--ads", "none", "--save", save, "--input", play,
                               "--trace", dir / "second.jsonl", "--seconds", "13.5"});
    ASSERT_EQ(second.status, 0) << second.out;
    const auto trace = ReadTrace(dir / "second.jsonl");
    const auto loaded = Events(trace, "comfort");
    ASSERT_FALSE(loaded.empty());
    const auto& c = loaded.front();
    EXPECT_EQ(c["changed"], "loaded");
    // Follows from the presses above: two steps down from 100 give 80 for the music, and one step
    // gives 90 for the effects.
    EXPECT_EQ(c["musicVolume"], 80);
    EXPECT_EQ(c["effectsVolume"], 90);
    EXPECT_EQ(c["reducedMotion"], true);
    EXPECT_EQ(c["highContrast"], true);
    EXPECT_EQ(c["textSize"], 125);
    EXPECT_EQ(c["leftHanded"], true);
    EXPECT_EQ(c["keyJump"], "k");
    const auto sound = Events(trace, "sound");
    ASSERT_FALSE(sound.empty());
    // The percentages reach the sound as fractions, 80 / 100 = 0.8; the tolerance absorbs
    // floating-point rounding.
    EXPECT_NEAR(sound.front()["music"].get<double>(), 0.8, 1e-6);
    EXPECT_NEAR(sound.front()["effects"].get<double>(), 0.9, 1e-6);
    // Panels fade in now.
    for (const auto& e : Events(trace, "entrance")) EXPECT_EQ(e["motion"], "fade") << e.dump();
    bool jumped = false;
    for (const auto& e : Events(trace, "command"))
        jumped = jumped || (e["op"] == "UpSwiped" && e["rt"].get<double>() >= 12.5);
    EXPECT_TRUE(jumped) << "the remapped key jumps";
}

// A run left to itself until it crashes into the first train, with or without reduced motion.
std::vector<nlohmann::json> CrashRun(const ScratchDir& dir, const std::string& name,
                                     bool reducedMotion) {
    // The name keeps the store, script and trace of one run apart from another's in the same
    // directory.
    const std::string save = dir / (name + ".db");
    if (reducedMotion) {
        auto set = RunDashline({"--save", save, "prefs", "set", "settings.reducedMotion", "1"});
        EXPECT_EQ(set.status, 0) << set.out;
    }
    const auto script = dir.Write(name + ".txt", test::StartScript());
    auto r = RunDashline({"--headless", "--seed", "1", "--ads", "none", "--save", save, "--input",
                          script, "--trace", dir / (name + ".jsonl"), "--seconds", "30"});
    // Expectations rather than assertions: gtest's ASSERT macros return without a value, which a
    // function returning the trace cannot do.
    EXPECT_EQ(r.status, 0) << r.out;
    return ReadTrace(dir / (name + ".jsonl"));
}

bool Crashed(const std::vector<nlohmann::json>& trace) {
    for (const auto& e : Events(trace, "state"))
        if (e["to"] == "GameOver") return true;
    return false;
}

TEST(ComfortScenario, WithReducedMotionACrashLeavesNoShakeEvent) {
    ScratchDir dir;
    const auto full = CrashRun(dir, "full", false);
    const auto calm = CrashRun(dir, "calm", true);
    // Checked first, because a calm run that never crashed would have no shake either and would
    // pass for the wrong reason.
    ASSERT_TRUE(Crashed(full) && Crashed(calm)) << "both runs end in a crash";
    EXPECT_EQ(Events(full, "shake").size(), 1u);
    EXPECT_TRUE(Events(calm, "shake").empty());
}

}  // namespace
}  // namespace dl
