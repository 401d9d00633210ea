// The rewards' and the boosts' panels in the real window under a virtual X server: pictures of the
// consent dialog, the daily reward with a gift ready, the in-run boost store and the rate-us
// prompt, each looked at for the widgets it should show where the layout puts them.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/menu_times.hpp"
#include "support/process.hpp"
#include "support/shot.hpp"

namespace dl {
namespace {

using nlohmann::json;
using test::Events;
using test::ReadTrace;
using test::RunDashline;
using test::RunDashlineInWindow;
using test::ScratchDir;

using test::Shot;

void Prefs(const std::string& db, const std::vector<std::pair<std::string, std::string>>& kv) {
    for (auto& [k, v] : kv)
        ASSERT_EQ(RunDashline({"--save", db, "prefs", "set", k, v}).status, 0) << k;
}

std::optional<double> FirstOp(const std::vector<json>& trace, const std::string& name,
                              const std::string& op) {
    for (auto& e : Events(trace, name))
        if (e.value("op", "") == op) return e["rt"].get<double>();
    return std::nullopt;
}

TEST(RewardsWindow, TheConsentDialogTheDailyGiftAndTheBoostStoreAreDrawn) {
    if (!test::XvfbAvailable())
        GTEST_SKIP() << "no Xvfb here (install xvfb and xauth): the window cannot be tried";
    ScratchDir dir;
    const std::string db = dir / "p.db";
    // No jetpack and too few coins: the jetpack's button opens the store on the jetpack.
    Prefs(db, {{"FirstTimeBoostsGiven", "1"}, {"Jetpacks", "0"}, {"Coins", "250"}});
    const std::string script = dir.Write("in.txt",
                                         "9.8 press ConsentYes\n"
                                         "10.8 press DailyRewardCloseButton\n"
                                         "11.6 press PlayButton\n"
                                         "14.2 press JetpackBoostButton\n"
                                         "15.3 quit\n");
    const auto r = RunDashlineInWindow(
        {"--ads", "none", "--seconds", "16", "--save", db, "--input", script, "--trace",
         dir / "t.jsonl", "--screenshot-at", "9.6", dir / "consent.png", "--screenshot-at", "10.6",
         dir / "daily.png", "--screenshot-at", "15.0", dir / "store.png"});
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(r.out.find("headless demo"), std::string::npos) << "the window did not open:\n"
                                                              << r.out;
    const auto trace = ReadTrace(dir / "t.jsonl");
    ASSERT_TRUE(FirstOp(trace, "reward", "offered")) << "a gift was ready";
    ASSERT_LT(*FirstOp(trace, "boost", "store opened"), 15.0);

    const Shot consent(dir / "consent.png"), daily(dir / "daily.png"), store(dir / "store.png");
    for (const Shot* s : {&consent, &daily, &store}) {
        ASSERT_TRUE(s->loaded());
        ASSERT_EQ(s->w, 576);
        ASSERT_EQ(s->h, 1024);
    }
    // The dialog: its gold Yes, the light No and Not now, on the dark panel.
    EXPECT_GT(consent.Mean(140, 436, 485, 540), 150.0) << "Yes";
    EXPECT_GT(consent.Mean(170, 406, 572, 612), 190.0) << "No";
    EXPECT_GT(consent.Mean(170, 406, 642, 682), 190.0) << "Not now";
    EXPECT_LT(consent.Mean(50, 110, 480, 600), 60.0) << "the panel";
    // The daily reward: seven grey day cards on the dark panel, the gift's picture, Claim.
    const double panel = daily.Mean(30, 50, 560, 600);
    EXPECT_LT(panel, 60.0) << "the panel";
    const int cards[7][2] = {{93, 317},  {223, 317}, {353, 317}, {483, 317},
                             {158, 462}, {288, 462}, {418, 462}};
    for (const auto& c : cards)
        EXPECT_GT(daily.Mean(c[0] - 45, c[0] + 45, c[1] - 8, c[1] + 8), panel + 50.0)
            << "the day card at " << c[0] << ", " << c[1];
    EXPECT_GT(daily.Mean(235, 270, 635, 680), 120.0) << "the gift";
    EXPECT_GT(daily.Mean(170, 406, 772, 832), 150.0) << "Claim";
    // The store over the paused run: the gold buy button, the light close button, the jetpack.
    EXPECT_GT(store.Mean(150, 426, 510, 580), 150.0) << "Buy";
    EXPECT_GT(store.Mean(190, 386, 648, 700), 180.0) << "Close";
    EXPECT_GT(store.Mean(250, 326, 335, 395), 150.0) << "the jetpack's tanks";
    EXPECT_LT(store.Mean(70, 120, 290, 330), 70.0) << "the panel";
}

TEST(RewardsWindow, TheRateUsPromptTakesTheGameOverPanelsPlace) {
    if (!test::XvfbAvailable())
        GTEST_SKIP() << "no Xvfb here (install xvfb and xauth): the window cannot be tried";
    ScratchDir dir;
    const std::string start = dir.Write("in.txt", test::StartScript());
    // The prompt is one draw in two; a seed whose first game over shows it, found headless. The
    // window's device clock is the machine's, not the headless run's fixed date, so the window's
    // own trace says when it showed.
    for (int seed = 1; seed <= 6; ++seed) {
        const std::string s = std::to_string(seed);
        const std::string probe = dir / ("probe" + s + ".db");
        ASSERT_EQ(
            RunDashline({"--headless", "--ads", "none", "--seconds", "40", "--seed", s, "--save",
                         probe, "--input", start, "--trace", dir / ("probe" + s + ".jsonl")})
                .status,
            0);
        const auto draws = Events(ReadTrace(dir / ("probe" + s + ".jsonl")), "rateUs");
        if (draws.empty() || draws[0]["shown"] != true) continue;
        const double at = draws[0]["rt"];
        std::vector<std::string> args{"--ads",   "none", "--seconds", std::to_string(at + 4.5),
                                      "--seed",  s,      "--save",    dir / ("w" + s + ".db"),
                                      "--input", start,  "--trace",   dir / ("w" + s + ".jsonl")};
        std::vector<double> times;
        for (double t = at - 0.4; t < at + 4.0; t += 0.6) {
            times.push_back(t);
            args.insert(args.end(), {"--screenshot-at", std::to_string(t),
                                     dir / ("rate" + std::to_string(times.size()) + ".png")});
        }
        const auto r = RunDashlineInWindow(args);
        ASSERT_EQ(r.status, 0) << r.out;
        const auto shown = Events(ReadTrace(dir / ("w" + s + ".jsonl")), "rateUs");
        if (shown.empty() || shown[0]["shown"] != true) continue;
        // The first picture after the prompt's opening animation.
        const double openAt = shown[0]["rt"].get<double>() + 0.45;
        std::size_t pick = 0;
        while (pick < times.size() && times[pick] < openAt) ++pick;
        ASSERT_LT(pick, times.size()) << "the prompt came after the last picture";
        const Shot rate(dir / ("rate" + std::to_string(pick + 1) + ".png"));
        ASSERT_TRUE(rate.loaded());
        const double panel = rate.Mean(80, 130, 300, 330);
        EXPECT_LT(panel, 60.0) << "the prompt's panel";
        EXPECT_GT(rate.Mean(175, 400, 522, 578), 150.0) << "Rate";
        EXPECT_GT(rate.Mean(200, 376, 612, 655), 190.0) << "Not now";
        EXPECT_GT(rate.Mean(170, 405, 445, 470), panel + 40.0) << "the stars";
        return;
    }
    FAIL() << "no seed of six showed the prompt in the window";
}

}  // namespace
}  // namespace dl
