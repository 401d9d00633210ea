// The comfort settings in the real window under a virtual X server: the same seeded run drawn
// with the stored defaults and with high contrast, the left-handed HUD and the largest text. The
// screenshots show the menu's play button grown, the pause button on the other side,
// and the train fronts no longer red but dark with a light cross.
#include <gtest/gtest.h>

#include <string>

#include "support/menu_times.hpp"
#include "support/process.hpp"
#include "support/shot.hpp"

namespace dl {
namespace {

using test::Shot;

struct Pictures {
    Shot menu, run;
};

Pictures Play(const test::ScratchDir& dir, const std::string& name,
              std::initializer_list<const char*> settings) {
    const std::string save = dir / (name + ".db");
    for (const char* kv : settings) {
        auto set = test::RunDashline({"--save", save, "prefs", "set", kv, "1"});
        EXPECT_EQ(set.status, 0) << set.out;
    }
    test::RunDashline({"--save", save, "prefs", "set", "settings.escapeTipShown", "1"});
    // The consent answered and the day's gift put away, the menu is pictured well after it
    // showed and the run some three seconds in: on a loaded machine the window's frames come late
    // and the game's clock falls behind the app's.
    const auto script = dir.Write(
        name + ".txt", "9.3 press ConsentNo\n10.2 press DailyRewardCloseButton\n14 start\n");
    auto r = test::RunDashlineInWindow({"--seed", "1", "--ads", "none", "--save", save, "--input",
                                        script, "--seconds", "19.2", "--screenshot-at", "13.6",
                                        dir / (name + "-menu.png"), "--screenshot-at", "19",
                                        dir / (name + "-run.png")});
    EXPECT_EQ(r.status, 0) << r.out;
    return {Shot(dir / (name + "-menu.png")), Shot(dir / (name + "-run.png"))};
}

TEST(ComfortWindow, TextSizeHandAndContrastShowInThePictures) {
    if (!test::XvfbAvailable()) GTEST_SKIP() << "no xvfb-run here";
    test::ScratchDir dir;
    const Pictures plain = Play(dir, "plain", {});
    // The text size is a percentage; the flags are 1.
    test::RunDashline({"--save", dir / "comfort.db", "prefs", "set", "settings.textSize", "150"});
    const Pictures comfort = Play(dir, "comfort", {"settings.highContrast", "settings.leftHanded"});
    for (const Shot* s : {&plain.menu, &plain.run, &comfort.menu, &comfort.run})
        ASSERT_TRUE(s->loaded() && s->w == 576 && s->h == 1024);

    // The menu: at 150 % the play button reaches up over the waving character's legs.
    // (The rows stand on the advert banner's strip, ads or none.)
    const double playPlain = plain.menu.Mean(200, 376, 646, 668);
    const double playLarge = comfort.menu.Mean(200, 376, 646, 668);
    RecordProperty("play_button", std::to_string(playPlain) + " " + std::to_string(playLarge));
    EXPECT_GT(playLarge, 235.0) << "the play button";
    EXPECT_LT(playPlain, 150.0) << "the character's legs";

    // The run: the pause button on the left, or on the right for the left hand (its white body
    // beside the dark sign on it).
    EXPECT_GT(plain.run.Mean(24, 36, 30, 76), 235.0) << "pause at the top left";
    EXPECT_LT(comfort.run.Mean(24, 36, 30, 76), 220.0);
    EXPECT_GT(comfort.run.Mean(453, 472, 45, 115), 235.0) << "pause at the top right";
    EXPECT_LT(plain.run.Mean(453, 472, 45, 115), 220.0);

    // The two trains ahead: red fronts, or dark plates with a light cross.
    const double red = plain.run.MeanRed(276, 336, 500, 540);
    const double cued = comfort.run.MeanRed(276, 336, 500, 540);
    RecordProperty("train_redness", std::to_string(red) + " " + std::to_string(cued));
    EXPECT_GT(red, 15.0) << "plain " << red << ", high contrast " << cued;
    EXPECT_LT(cued, red / 3.0) << "plain " << red << ", high contrast " << cued;
}

}  // namespace
}  // namespace dl
