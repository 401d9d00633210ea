// The real window under a virtual X server: a scripted run, a screenshot, and a look at it.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "support/menu_times.hpp"
#include "support/process.hpp"

namespace fs = std::filesystem;

namespace dl {
namespace {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

class Picture {
  public:
    explicit Picture(const std::string& path) {
        data_ = stbi_load(path.c_str(), &w_, &h_, &channels_, 3);
    }
    ~Picture() { stbi_image_free(data_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    [[nodiscard]] bool loaded() const { return data_ != nullptr; }
    [[nodiscard]] int width() const { return w_; }
    [[nodiscard]] int height() const { return h_; }
    // Mean colour of the rows [y0, y1) (from the top) and columns [x0, x1).
    [[nodiscard]] Rgb Mean(int x0, int x1, int y0, int y1) const {
        Rgb m;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = data_ + 3 * (y * w_ + x);
                m.r += p[0];
                m.g += p[1];
                m.b += p[2];
            }
        }
        const double n = static_cast<double>((x1 - x0) * (y1 - y0));
        return {m.r / n, m.g / n, m.b / n};
    }
    // Pixels of the rows [y0, y1) (from the top) and columns [x0, x1) whose every channel is at
    // least `level`: white text and white buttons.
    [[nodiscard]] int Whites(int x0, int x1, int y0, int y1, int level = 225) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = data_ + 3 * (y * w_ + x);
                n += p[0] >= level && p[1] >= level && p[2] >= level;
            }
        }
        return n;
    }
    [[nodiscard]] double LumaSpread(int y0, int y1) const {
        double sum = 0, sq = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < w_; ++x) {
                const unsigned char* p = data_ + 3 * (y * w_ + x);
                const double l = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
                sum += l;
                sq += l * l;
            }
        }
        const double n = static_cast<double>(w_ * (y1 - y0));
        return std::sqrt(sq / n - (sum / n) * (sum / n));
    }

  private:
    unsigned char* data_ = nullptr;
    int w_ = 0, h_ = 0, channels_ = 0;
};

TEST(WindowSmoke, AScriptedRunUnderXvfbDrawsTheTrackSkyAndHud) {
    if (!test::XvfbAvailable()) {
        GTEST_SKIP() << "no Xvfb here (install xvfb and xauth): the window cannot be tried";
    }
    test::ScratchDir dir;
    const std::string shot = dir / "shot.png";
    const std::string early = dir / "early.png";  // a second picture, asked for after the first
    const std::string demo = std::string(DASHLINE_SOURCE_DIR) + "/data/demo.txt";
    // On the clock, as a player's game runs: the one window run that is not on a driven clock.
    const test::RunResult r = test::RunDashlineInRealTimeWindow(
        {"--seconds", "14", "--input", demo, "--screenshot-at", "13.5", shot, "--screenshot-at",
         "12.5", early, "--save", dir / "p.db", "--fps-report"});
    const std::string& out = r.out;
    ASSERT_EQ(r.status, 0) << out;
    EXPECT_EQ(out.find("headless demo"), std::string::npos) << "the window did not open:\n" << out;

    // The game ran and said once that it has no sound.
    std::smatch m;
    const std::regex sound("sound: [^\n]*");
    EXPECT_EQ(
        std::distance(std::sregex_iterator(out.begin(), out.end(), sound), std::sregex_iterator()),
        1)
        << out;
    ASSERT_TRUE(std::regex_search(
        out, m, std::regex("frame time: median ([0-9.]+) ms, 95th percentile ([0-9.]+) ms")))
        << out;
    RecordProperty("median_ms", m[1].str());
    RecordProperty("p95_ms", m[2].str());

    const Picture earlyPic(early);
    ASSERT_TRUE(earlyPic.loaded()) << "no screenshot at " << early << "\n" << out;
    EXPECT_EQ(earlyPic.width(), 576);
    EXPECT_GT(earlyPic.LumaSpread(512, 1024), 10.0);

    Picture pic(shot);
    ASSERT_TRUE(pic.loaded()) << "no screenshot at " << shot << "\n" << out;
    EXPECT_EQ(pic.width(), 576);
    EXPECT_EQ(pic.height(), 1024);
    // Not blank: the picture varies, top and bottom.
    EXPECT_GT(pic.LumaSpread(0, 512), 5.0);
    EXPECT_GT(pic.LumaSpread(512, 1024), 10.0);
    // Sky above: blue over red. The track and ground below: not sky-coloured, not black.
    const Rgb sky = pic.Mean(0, 576, 150, 250);
    EXPECT_GT(sky.b, sky.r + 20) << "sky " << sky.r << "," << sky.g << "," << sky.b;
    const Rgb track = pic.Mean(188, 388, 700, 950);
    EXPECT_LT(track.b, track.r + 15) << "track " << track.r << "," << track.g << "," << track.b;
    EXPECT_GT(track.r + track.g + track.b, 120.0);
}

// Outside files that went wrong quietly: a picture the disk refuses fails the run with one line
// (it exited 0 with an empty file), and a font whose table offset points past its end is refused
// with the reason (stb_truetype crashed on it), the game going on without texts.
TEST(WindowSmoke, AScreenshotTheDiskRefusesFailsTheRunAndABrokenFontIsRefused) {
    if (!test::XvfbAvailable()) {
        GTEST_SKIP() << "no Xvfb here (install xvfb and xauth): the window cannot be tried";
    }
    const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!fs::exists(dejavu)) GTEST_SKIP() << "no DejaVu Sans to break";
    test::ScratchDir dir;
    std::ifstream in(dejavu, std::ios::binary);
    std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(font.size(), 277u);
    font[276] = static_cast<char>(0xe4);
    const std::string broken = dir.Write("broken.ttf", font);
    const test::RunResult r =
        test::RunDashlineInWindow({"--seconds", "1.5", "--screenshot-at", "1", "/dev/full",
                                   "--font", broken, "--save", dir / "p.db"});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(r.out.find("headless demo"), std::string::npos) << "the window did not open:\n"
                                                              << r.out;
    EXPECT_NE(r.out.find("dashline: --screenshot-at: /dev/full: could not be written (No space "
                         "left on device)\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("text: font " + broken + ": has a maxp table past the end of the file"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(" frames, "), std::string::npos) << "the game ran to its end\n" << r.out;
}

// The HUD in a run, the resume countdown over the pause panel, and the HUD back after a gem
// revive, as the window draws them. With DASHLINE_SHOTS=DIR the three pictures are kept there.
TEST(WindowSmoke, TheHudInARunOnPauseWithItsCountdownAndAfterARevive) {
    if (!test::XvfbAvailable()) {
        GTEST_SKIP() << "no Xvfb here (install xvfb and xauth): the window cannot be tried";
    }
    test::ScratchDir dir;
    const std::string store = dir / "p.db";
    ASSERT_EQ(test::RunDashline({"--save", store, "prefs", "set", "gemsCount", "3"}).status, 0);
    ASSERT_EQ(test::RunDashline({"--save", store, "prefs", "set", "Best Score", "1250"}).status, 0);
    // Times from the run's start (no adverts: no card before the countdown). The first train
    // crashes the runner about six seconds of play in, nine with the pause; Revive is tried
    // until the offer is up (one revive per offer, whatever the taps).
    const double run = test::kRunStartsAt;
    std::ostringstream script;
    script << test::StartScript() << run + 3.0 << " press onPauseClicked\n"
           << run + 4.0 << " press onResumeClicked\n";
    for (int i = 0; i <= 10; ++i) script << run + 8.0 + 0.25 * i << " press saveMe\n";
    const std::string input = dir.Write("in.txt", script.str());
    const std::string inRunShot = dir / "hud-run.png", pauseShot = dir / "hud-pause-countdown.png",
                      reviveShot = dir / "hud-after-revive.png", trace = dir / "t.jsonl";
    const double reviveShotAt = run + 12.5;
    const test::RunResult r = test::RunDashlineInWindow(
        {"--ads", "none", "--seconds", std::to_string(reviveShotAt + 0.3), "--input", input,
         "--trace", trace, "--save", store, "--screenshot-at", std::to_string(run + 2.5), inRunShot,
         "--screenshot-at", std::to_string(run + 4.9), pauseShot, "--screenshot-at",
         std::to_string(reviveShotAt), reviveShot});
    ASSERT_EQ(r.status, 0) << r.out;
    if (const char* keep = std::getenv("DASHLINE_SHOTS")) {
        fs::create_directories(keep);
        for (const std::string& shot : {inRunShot, pauseShot, reviveShot})
            fs::copy_file(shot, fs::path(keep) / fs::path(shot).filename(),
                          fs::copy_options::overwrite_existing);
    }

    // In the run: the counters' numbers beside their icons, top left and top right.
    const Picture inRun(inRunShot);
    ASSERT_TRUE(inRun.loaded()) << r.out;
    EXPECT_GT(inRun.Whites(400, 505, 25, 70), 40) << "the score";
    EXPECT_GT(inRun.Whites(230, 330, 25, 70), 40) << "the points to the best score";
    EXPECT_GT(inRun.Whites(20, 84, 20, 84), 1500) << "the pause button";

    // The countdown's digit, white over the dark pause panel: under the panel it would be grey.
    const Picture paused(pauseShot);
    ASSERT_TRUE(paused.loaded()) << r.out;
    EXPECT_GT(paused.Whites(238, 338, 424, 544), 400) << "the digit over the panel";
    const Rgb panel = paused.Mean(90, 200, 300, 400);
    EXPECT_LT(panel.r + panel.g + panel.b, 3 * 110.0) << "the panel is up behind it";

    // After the revive: the trace says the run went on, and the HUD is back.
    const auto records = test::ReadTrace(trace);
    double crashed = 0, revived = 0;
    for (const auto& e : test::Events(records, "state")) {
        if (e["to"] == "GameOver" && crashed == 0) crashed = e["rt"].get<double>();
        if (e["from"] == "GameOver" && e["to"] == "Playing" && revived == 0)
            revived = e["rt"].get<double>();
    }
    ASSERT_GT(crashed, 0.0) << "no crash";
    ASSERT_GT(revived, crashed) << "no revive";
    ASSERT_LT(revived, reviveShotAt);
    std::string stateAtShot;
    for (const auto& rec : records) {
        if (rec["kind"] == "frame" && rec["rt"].get<double>() <= reviveShotAt)
            stateAtShot = rec["state"];
    }
    EXPECT_EQ(stateAtShot, "Playing");
    const Picture after(reviveShot);
    ASSERT_TRUE(after.loaded()) << r.out;
    EXPECT_GT(after.Whites(400, 505, 25, 70), 40) << "the score";
    EXPECT_GT(after.Whites(20, 84, 20, 84), 1500) << "the pause button";
}

// On a screen too low for the game's 576 x 1024, the window fits the screen with the game's
// aspect, and the game is drawn into all of it.
TEST(WindowSmoke, OnASmallScreenTheWindowFitsItKeepingTheAspect) {
    if (!test::XvfbAvailable()) {
        GTEST_SKIP() << "no Xvfb here (install xvfb and xauth): the window cannot be tried";
    }
    test::ScratchDir dir;
    const std::string shot = dir / "shot.png";
    const test::RunResult r = test::RunDashlineAfter(
        "env ALSOFT_DRIVERS=none ASAN_OPTIONS=detect_leaks=0 WAYLAND_DISPLAY= xvfb-run -a -s "
        "'-screen 0 1280x720x24' ",
        {"--seconds", "2.5", "--screenshot-at", "2", shot, "--save", dir / "p.db"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("headless demo"), std::string::npos) << "no window:\n" << r.out;
    const Picture pic(shot);
    ASSERT_TRUE(pic.loaded()) << r.out;
    EXPECT_EQ(pic.height(), 720) << "the window runs past the screen's bottom";
    EXPECT_EQ(pic.width(), 405);
    // The splash fills it: its dark background at the top, the bright logo in the middle.
    EXPECT_GT(pic.LumaSpread(0, 720), 10.0);
}

}  // namespace
}  // namespace dl
