/*
 * Drives the screenshot code with a fake frontend and checks what ends up on disk, in the
 * preferences and in the messages. A picture goes from the frontend's capture to a PNG file, and
 * the stored number moves on only once that file is saved. Failures come back as a false result
 * with a reason in the caller's string. The last tests need no frontend: they check the notice's
 * wording and the frame time percentiles on fixed input.
 */
#include "app/screenshots.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/frontend.hpp"
#include "core/stored_keys.hpp"
#include "platform/prefs.hpp"
#include "support/process.hpp"

namespace dl::app {
namespace {

// A frontend that shows a fixed 4 x 2 picture, or none.
class PictureFrontend final : public Frontend {
  public:
    // Cleared by a test to make the capture itself fail, before a file is involved.
    bool hasPicture = true;
    double NextStep() override { return 1.0 / 60.0; }
    bool Capture(render::RgbaImage& out) override {
        if (!hasPicture) return false;
        out.width = 4;
        out.height = 2;
        // Four bytes a pixel, so 4 x 2 pixels take 32 bytes; width and height must agree with that
        // size.
        out.pixels.assign(4 * 2 * 4, 200);
        return true;
    }
};

TEST(NumberedScreenshots, TakeTheirNumberFromTheStoreAndCountOn) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web build takes no screenshots (the browser has its own)";
#endif
    test::ScratchDir dir;
    auto prefs = MakeMemoryPrefs();
    PictureFrontend frontend;
    std::string why;
    auto first = SaveNumberedScreenshot(frontend, *prefs, dir.path(), &why);
    ASSERT_TRUE(first) << why;
    EXPECT_EQ(first->filename(), "screenshot-1.png");
    EXPECT_TRUE(std::filesystem::exists(*first));
    // The store holds the next number to use, not the last one used: with no key the first picture
    // is 1, and 2 is left behind.
    EXPECT_EQ(prefs->GetInt(keys::Screenshot.name), 2);

    // The folder used next holds no earlier pictures, so 41 can come only from the store.
    prefs->SetInt(keys::Screenshot.name, 41);
    auto next = SaveNumberedScreenshot(frontend, *prefs, dir.path() / "shots", &why);
    ASSERT_TRUE(next) << why;
    EXPECT_EQ(next->filename(), "screenshot-41.png");
    EXPECT_EQ(prefs->GetInt(keys::Screenshot.name), 42);
}

TEST(NumberedScreenshots, NothingIsCountedWhenNoPictureIsSaved) {
    test::ScratchDir dir;
    auto prefs = MakeMemoryPrefs();
    PictureFrontend frontend;
    frontend.hasPicture = false;
    std::string why;
    EXPECT_FALSE(SaveNumberedScreenshot(frontend, *prefs, dir.path(), &why));
    EXPECT_FALSE(why.empty());
    frontend.hasPicture = true;
    // The capture now succeeds and the write is what fails, since /proc takes no new files or
    // folders.
    EXPECT_FALSE(
        SaveNumberedScreenshot(frontend, *prefs, "/proc/dashline-cannot-write-here", &why));
    // The key is still absent after both failures, so the next good picture would be screenshot-1.
    EXPECT_FALSE(prefs->HasKey(keys::Screenshot.name));
}

// F12's notice says where the picture went, in lines the notice can show.
TEST(NumberedScreenshots, TheNoticeSaysWhereThePictureWent) {
    struct Case {
        const char* saved;
        const char* home;
        const char* says;
    };
    // The third folder has 44 characters; its last 28 are kept behind three dots, which with "in "
    // makes a line of 34. An empty home shortens nothing to ~, and a bare file name gives the
    // folder as a dot.
    const Case cases[] = {
        {"/home/ann/.local/share/dashline/screenshot-3.png", "/home/ann",
         "Screenshot saved: screenshot-3.png\nin ~/.local/share/dashline"},
        // Only a whole folder name is the home folder.
        {"/home/annette/shots/screenshot-0.png", "/home/ann",
         "Screenshot saved: screenshot-0.png\nin /home/annette/shots"},
        {"/srv/games/a/rather/deep/folder/for/dashline/screenshot-12.png", "",
         "Screenshot saved: screenshot-12.png\nin ...her/deep/folder/for/dashline"},
        {"screenshot-1.png", "/home/ann", "Screenshot saved: screenshot-1.png\nin ."},
    };
    for (const Case& c : cases) {
        const std::string notice = ScreenshotNotice(c.saved, c.home);
        EXPECT_EQ(notice, c.says);
        // Walks the notice line by line. On the last line find gives npos, which min turns into
        // the text's length, so start then passes the end and the loop stops.
        for (std::size_t start = 0, end = 0; start <= notice.size(); start = end + 1) {
            end = std::min(notice.find('\n', start), notice.size());
            EXPECT_LE(end - start, 36u) << "a line the notice cannot show: " << notice;
        }
    }
}

// stb's own writer said only whether the file opened: a full disk left a 0-byte picture that was
// reported saved.
TEST(Screenshots, APictureTheDiskRefusesIsReportedAndAWrittenOneIsWhole) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web build takes no screenshots (the browser has its own)";
#endif
    PictureFrontend frontend;
    std::string why;
    // On Linux /dev/full opens normally and then refuses the data, so the error shows only if
    // writing or flushing is checked.
    EXPECT_FALSE(SaveScreenshot(frontend, "/dev/full", &why));
    EXPECT_EQ(why, "/dev/full: could not be written (No space left on device)");

    test::ScratchDir dir;
    const std::filesystem::path path = dir.path() / "shot.png";
    ASSERT_TRUE(SaveScreenshot(frontend, path, &why)) << why;
    std::ifstream in(path, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Also keeps the size() - 8 below from wrapping round on a short file.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // A PNG ends with the IEND chunk's four-letter type and a four-byte checksum, so a file cut
    // short fails here.
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND") << "the whole picture";
}

TEST(FrameTimesReport, MedianAndNinetyFifthPercentile) {
    FrameTimes t;
    // With no frames added the answer is 0, not a read from an empty list.
    EXPECT_EQ(t.Percentile(0.5), 0.0);
    // 1..100 ms, shuffled: the median is 50 ms and the 95th percentile 95 ms (nearest rank).
    for (int i = 0; i < 100; ++i) t.Add(((i * 37) % 100 + 1) / 1000.0);
    // 37 shares no factor with 100, so the loop adds each of 1 to 100 ms once, in the order 1, 38,
    // 75, 12 and so on; the right answers need the times ranked, not taken as they came.
    EXPECT_DOUBLE_EQ(t.Percentile(0.5), 0.050);
    EXPECT_DOUBLE_EQ(t.Percentile(0.95), 0.095);
    EXPECT_DOUBLE_EQ(t.Percentile(1.0), 0.100);
    EXPECT_EQ(t.Report(), "frame time: median 50.00 ms, 95th percentile 95.00 ms over 100 frames");
}

}  // namespace
}  // namespace dl::app
