#include <gtest/gtest.h>

#include "support/menu_times.hpp"
#include "support/process.hpp"

namespace dl {
namespace {

using test::Events;
using test::ReadTrace;
using test::RunDashline;
using test::ScratchDir;

std::vector<nlohmann::json> Frames(const std::vector<nlohmann::json>& trace) {
    std::vector<nlohmann::json> out;
    for (auto& r : trace) {
        if (r["kind"] == "frame") out.push_back(r);
    }
    return out;
}

// The trace's z is the distance run, across every time the world is moved back under the runner:
// on the ground each frame adds speed x dt to it, never less and never a jump.
TEST(RunnerScenario, TheTracesZIsTheWholeDistanceAcrossMovesOfTheWorld) {
    ScratchDir dir;
    const auto script = dir.Write("in.txt", test::StartScript());
    auto r = RunDashline({"--headless", "--ads", "none", "--invulnerable", "--seconds", "45",
                          "--save", dir / "p.db", "--input", script, "--trace", dir / "t.jsonl"});
    ASSERT_EQ(r.status, 0) << r.out;
    const auto frames = Frames(ReadTrace(dir / "t.jsonl"));
    double worst = 0.0, lastZ = 0.0, lastT = 0.0;
    int checked = 0;
    bool lastOnFoot = false;
    for (const auto& f : frames) {
        if (!f.contains("z")) continue;  // the splash: no runner yet
        const double z = f["z"].get<double>(), t = f["t"].get<double>();
        // Running on the ground with no power-up, this frame and the one before: the move is
        // speed x dt.
        const bool onFoot =
            f["state"] == "Playing" && f["grounded"] == true && f["powerups"].empty();
        if (onFoot && lastOnFoot) {
            worst = std::max(worst, std::abs((z - lastZ) - f["speed"].get<double>() * (t - lastT)));
            ++checked;
        }
        EXPECT_GE(z, lastZ) << "at t " << t;
        lastOnFoot = onFoot;
        lastZ = z;
        lastT = t;
    }
    EXPECT_GT(lastZ, 1000.0) << "past two moves of the world";
    EXPECT_GT(checked, 1000);
    EXPECT_LT(worst, 1e-4);
}

TEST(RunnerScenario, ScriptedRunSpeedsUpJumpsAndChangesLanes) {
    ScratchDir dir;
    // The run begins at 11.2 s (play at 9.1, then the countdown).
    const auto script = dir.Write("in.txt", test::StartScript("13.7 swipe up\n"
                                                              "15.7 swipe left\n"
                                                              "16.2 swipe left\n"
                                                              "16.7 swipe left\n"));
    auto r = RunDashline({"--headless", "--ads", "none", "--seconds", "17.7", "--save",
                          dir / "p.db", "--input", script, "--trace", dir / "t.jsonl"});
    ASSERT_EQ(r.status, 0) << r.out;
    const auto trace = ReadTrace(dir / "t.jsonl");
    const auto frames = Frames(trace);

    // Speed: the data's start speed, then +0.25 per second on the ground.
    double startT = 0;
    for (auto& f : frames) {
        if (f["state"] == "Playing") {
            startT = f["t"].get<double>();
            EXPECT_NEAR(f["speed"].get<double>(), 30.0, 0.01);
            break;
        }
    }
    for (auto& f : frames) {
        const double t = f["t"].get<double>();
        if (t > startT + 2.0 && t < startT + 2.05) {
            EXPECT_NEAR(f["speed"].get<double>(), 30.5, 0.02);
        }
    }

    const auto commands = Events(trace, "command");
    ASSERT_EQ(commands.size(), 2u) << "the second and third left swipes do nothing";
    EXPECT_EQ(commands[0]["op"], "UpSwiped");
    EXPECT_EQ(commands[1]["op"], "LeftSwiped");

    const double jumpAt = commands[0]["t"].get<double>();
    double apex = 0, apexAt = 0, landAt = 0;
    for (auto& f : frames) {
        const double t = f["t"].get<double>() - jumpAt;
        if (t <= 0 || t > 1.0) continue;
        if (f["y"].get<double>() > apex) {
            apex = f["y"].get<double>();
            apexAt = t;
        }
        if (landAt == 0 && t > 0.1 && f["grounded"].get<bool>()) landAt = t;
    }
    EXPECT_NEAR(apex, 6.67, 0.4);
    EXPECT_NEAR(apexAt, 1.0 / 3, 0.04);
    EXPECT_NEAR(landAt, 2.0 / 3, 0.04);

    EXPECT_EQ(frames.back()["lane"], 0);
    EXPECT_DOUBLE_EQ(frames.back()["x"].get<double>(), -5.0);
}

}  // namespace
}  // namespace dl
