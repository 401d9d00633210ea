// The menus in the real window under a virtual X server: numbered screenshots (F12 from the
// script) of the splash, the main menu, the settings panel and the selection on a bought and an
// unbought character, each looked at for the widgets it should show, and each said on screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "support/process.hpp"
#include "support/shot.hpp"

namespace dl {
namespace {

using test::Shot;

TEST(MenuWindow, SplashMenuSettingsAndSelectionAreDrawnWithTheirWidgets) {
    if (!test::XvfbAvailable()) {
        GTEST_SKIP() << "no Xvfb here (install xvfb and xauth): the window cannot be tried";
    }
    test::ScratchDir dir;
    // Times are real seconds in the window: the splash until 4 s, the loading screen until 9 s.
    const std::string script = dir.Write("in.txt",
                                         "1.5 key f12\n"  // 1: splash
                                         "9.3 press ConsentNo\n"
                                         "9.8 key f12\n"  // 2: main menu
                                         "10.0 press SettingsButton\n"
                                         "10.8 key f12\n"  // 3: settings panel
                                         "11.0 press SettingsCloseButton\n"
                                         "11.8 press CharactersButton\n"
                                         "12.8 key f12\n"  // 4: character 0, owned
                                         "13.0 press ForwardButton\n"
                                         "13.8 key f12\n");  // 5: character 1, not owned
    // No adverts, so no advert card covers a picture.
    const test::RunResult r =
        test::RunDashlineInWindow({"--ads", "none", "--seconds", "14.2", "--input", script,
                                   "--save", dir / "p.db", "--trace", dir / "t.jsonl"});
    const std::string& out = r.out;
    ASSERT_EQ(r.status, 0) << out;
    ASSERT_EQ(out.find("headless demo"), std::string::npos) << "the window did not open:\n" << out;

    std::vector<Shot> shots;
    for (int i = 1; i <= 5; ++i) {
        shots.emplace_back(dir / ("screenshot-" + std::to_string(i) + ".png"));
        ASSERT_TRUE(shots.back().loaded()) << "screenshot " << i << " missing\n" << out;
        ASSERT_EQ(shots.back().w, 576);
        ASSERT_EQ(shots.back().h, 1024);
        EXPECT_GT(shots.back().Spread(), 20.0) << "screenshot " << i << " is nearly blank";
    }
    const Shot &splash = shots[0], &menu = shots[1], &settings = shots[2], &owned = shots[3],
               &forSale = shots[4];
    // The splash: its dark background around a bright logo and title.
    EXPECT_LT(splash.Mean(0, 576, 900, 1024), 60.0);
    EXPECT_GT(splash.Mean(200, 380, 200, 300), 150.0) << "the logo";
    // The menu: the white play button over the scene, the dark header with the counters.
    EXPECT_GT(menu.Mean(160, 416, 730, 790), 200.0) << "the play button";
    EXPECT_LT(menu.Mean(100, 300, 140, 165), 50.0) << "the header";
    // The settings panel darkens the middle of the menu, its buttons stay light.
    EXPECT_LT(settings.Mean(70, 280, 520, 640), menu.Mean(70, 280, 520, 640) - 40.0);
    EXPECT_GT(settings.Mean(330, 470, 305, 345), 200.0) << "the sound button";
    // The selection: the browse buttons beside the character, the action button below it.
    for (const Shot* s : {&owned, &forSale}) {
        EXPECT_GT(s->Mean(470, 545, 470, 555), 200.0) << "the forward button";
        EXPECT_GT(s->Mean(160, 416, 780, 840), 200.0) << "select or buy";
    }
    EXPECT_LT(owned.Mean(30, 105, 470, 555), forSale.Mean(30, 105, 470, 555) - 40.0)
        << "back is locked on the first character";
    EXPECT_GT(owned.Difference(forSale), 4.0) << "another character, another button";

    // Each F12 said on screen where its picture went (and no picture shows the notice of the one
    // before: the pictures above are of the game).
    const auto records = test::ReadTrace(dir / "t.jsonl");
    std::vector<std::string> notices;
    for (auto& e : test::Events(records, "notice")) notices.push_back(e["text"]);
    ASSERT_EQ(notices.size(), 5u);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(notices[static_cast<std::size_t>(i - 1)].rfind(
                      "Screenshot saved: screenshot-" + std::to_string(i) + ".png\nin ", 0),
                  0u)
            << notices[static_cast<std::size_t>(i - 1)];

    // What the pictures show, as the trace has it.
    std::vector<std::pair<int, bool>> shown;
    for (auto& e : test::Events(records, "menu"))
        shown.emplace_back(e["index"].get<int>(), e["owned"].get<bool>());
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.front(), std::make_pair(0, true));
    EXPECT_EQ(shown.back(), std::make_pair(1, false));
}

}  // namespace
}  // namespace dl
