// The developer aids in the real window under a virtual X server: a script reaches each of them
// through the Dear ImGui panels, the multi-camera screenshot saves its five pictures, and the
// free camera shows another view while the track recycles around the run camera.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "support/process.hpp"

namespace dl {
namespace {

struct Picture {
    explicit Picture(const std::string& path) { data = stbi_load(path.c_str(), &w, &h, &n, 3); }
    ~Picture() { stbi_image_free(data); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    // Mean red, green, blue of [x0, x1) x [y0, y1), rows from the top.
    [[nodiscard]] std::array<double, 3> Mean(int x0, int x1, int y0, int y1) const {
        std::array<double, 3> m{0, 0, 0};
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < 3; ++c) m[c] += data[3 * (y * w + x) + c];
        for (double& v : m) v /= static_cast<double>((x1 - x0) * (y1 - y0));
        return m;
    }
    // The spread of brightness over the picture: a blank one has none.
    [[nodiscard]] double Spread() const {
        double sum = 0, sq = 0;
        for (int i = 0; i < w * h; ++i) {
            const double l =
                0.299 * data[3 * i] + 0.587 * data[3 * i + 1] + 0.114 * data[3 * i + 2];
            sum += l;
            sq += l * l;
        }
        const double n = static_cast<double>(w) * h;
        return std::sqrt(sq / n - (sum / n) * (sum / n));
    }
    int w = 0, h = 0, n = 0;
    unsigned char* data = nullptr;
};

TEST(DevAidsWindow, AScriptReachesEachAidThroughThePanels) {
    if (!test::XvfbAvailable()) GTEST_SKIP() << "no Xvfb here (install xvfb and xauth)";
    test::ScratchDir dir;
    std::ostringstream script;
    // The consent dialog of a first start is answered first; it holds the game until then.
    script << "9.15 press ConsentNo\n"
              "9.2 start\n"
              "9.4 press closeAd\n"
              "11.6 dev dialog\n"
              "11.8 dev magnet\n"
              "12.0 dev ads\n"
              "12.2 dev banner pause\n"
              "12.4 dev dialog\n"
              "12.6 dev ads\n"
              "12.8 dev multishot\n"
              "13.0 dev freecam\n";
    // Slid far to the left, one press a frame or so: the free view looks at the scenery.
    for (int i = 0; i < 60; ++i) script << 13.1 + i * 0.04 << " key left\n";
    // Once the first segment has moved to the front (about 18 s): a rewarded video, watched to its
    // end; the app to the background and back (which pauses the run); the sliders.
    script << "19.6 dev ads\n"
              "19.8 dev rewarded pause\n"
              "20.2 dev video complete\n"
              "20.4 dev background\n"
              "20.6 dev background\n"
              "20.8 dev ads\n"
              "21.0 dev bend\n"
              "21.4 dev bend\n";
    const test::RunResult r = test::RunDashlineInWindow(
        {"--dev", "--invulnerable", "--seconds", "22", "--input", dir.Write("in.txt", script.str()),
         "--trace", dir / "t.jsonl", "--save", dir / "p.db", "--screenshot-at", "12.7",
         dir / "run.png", "--screenshot-at", "15.5", dir / "free.png"});
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(r.out.find("headless demo"), std::string::npos) << "no window opened:\n" << r.out;
    const auto trace = test::ReadTrace(dir / "t.jsonl");

    for (const auto& e : test::Events(trace, "dev"))
        EXPECT_FALSE(e.contains("ignored")) << e.dump();
    EXPECT_EQ(test::Events(trace, "dev").size(), 16u);
    bool magnet = false, banner = false, completed = false;
    for (const auto& e : test::Events(trace, "powerup")) magnet |= e["power"] == "Magnet";
    for (const auto& e : test::Events(trace, "ad")) {
        banner |= e["op"] == "SHOW_BANNER" && e["placement"] == "pause";
        completed |= e["op"] == "completed";
    }
    EXPECT_TRUE(magnet);
    EXPECT_TRUE(banner);
    EXPECT_TRUE(completed) << "the rewarded video was not finished";
    const auto focus = test::Events(trace, "focus");
    ASSERT_GE(focus.size(), 2u);
    EXPECT_EQ(focus[focus.size() - 2]["focus"], false);
    EXPECT_EQ(focus.back()["focus"], true);

    // The five pictures, numbered from the store, the sheet last.
    const auto shots = test::Events(trace, "multishot");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]["pictures"], 5);
    EXPECT_EQ(shots[0]["missing"], "");
    for (const char* view : {"run", "menu", "above", "side", "sheet"}) {
        const Picture p(dir / ("screenshot-1-" + std::string(view) + ".png"));
        ASSERT_NE(p.data, nullptr) << view;
        EXPECT_EQ(p.w, 576) << view;
        EXPECT_EQ(p.h, 1024) << view;
        EXPECT_GT(p.Spread(), 10.0) << view << " is blank";
    }
    // From above, the middle of each column is the track (grey rails and sleepers), its edges
    // the grass beside it.
    const Picture above(dir / "screenshot-1-above.png");
    for (int column = 0; column < 3; ++column) {
        const auto track = above.Mean(column * 192 + 70, column * 192 + 120, 100, 900);
        const auto grass = above.Mean(column * 192 + 2, column * 192 + 20, 100, 900);
        EXPECT_GT(grass[1], grass[0] + 30) << "column " << column;
        EXPECT_LT(std::abs(track[1] - track[0]), 40) << "column " << column;
    }

    // The run camera shows the track down the middle of the picture; the free camera, slid far
    // to the left, shows none there.
    const Picture run(dir / "run.png"), free(dir / "free.png");
    ASSERT_NE(run.data, nullptr);
    ASSERT_NE(free.data, nullptr);
    const auto onTrack = run.Mean(238, 338, 700, 880);
    const auto offTrack = free.Mean(238, 338, 700, 880);
    EXPECT_LT(onTrack[2], onTrack[0] + 15);
    double apart = 0;
    for (int c = 0; c < 3; ++c) apart += std::abs(onTrack[c] - offTrack[c]);
    EXPECT_GT(apart, 40.0) << "the free view looks like the run camera's";

    // And the track recycled meanwhile, around the run camera.
    int after = 0;
    for (const auto& e : test::Events(trace, "segment")) {
        const double rt = e["rt"].get<double>();
        after += rt > 13.0 && rt < 19.6;
    }
    EXPECT_GE(after, 1);
}

}  // namespace
}  // namespace dl
