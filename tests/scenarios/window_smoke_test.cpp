// The real window under a virtual X server: a scripted run, a screenshot, and a look at it.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "support/process.hpp"

namespace dl {
namespace {

bool OnPath(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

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
    if (!OnPath("xvfb-run") || !OnPath("Xvfb")) {
        GTEST_SKIP() << "no Xvfb here (install xvfb and xauth): the window cannot be tried";
    }
    test::ScratchDir dir;
    const std::string shot = dir / "shot.png";
    const std::string early = dir / "early.png";  // a second picture, asked for after the first
    const std::string demo = std::string(DASHLINE_SOURCE_DIR) + "/data/demo.txt";
    // No sound device on purpose (OpenAL is told of none); leak reports from the GL driver under
    // the sanitizers are not ours.
    std::string cmd =
        "env ALSOFT_DRIVERS=none ASAN_OPTIONS=detect_leaks=0 WAYLAND_DISPLAY= xvfb-run -a -s "
        "'-screen 0 640x1100x24' " +
        test::Quote(DASHLINE_BINARY) + " --seconds 14 --input " + test::Quote(demo) +
        " --screenshot-at 13.5 " + test::Quote(shot) + " --screenshot-at 12.5 " +
        test::Quote(early) + " --save " + test::Quote(dir / "p.db") + " --fps-report 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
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

}  // namespace
}  // namespace dl
