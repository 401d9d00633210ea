/*
 * Checks two steps between the window and the game: the geometry that maps window points to the
 * 576 x 1024 reference screen and sizes the window, and the queue that feeds window events to
 * Input. The geometry cases are tables of worked sizes. The input cases push events with
 * hand-written times and then step frames, so the gaps between clicks are exact and owe nothing to
 * the speed of the test. Every button or key event waits in the queue until a frame can show it as
 * an edge of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/input.hpp"
#include "platform/window/input_queue.hpp"
#include "platform/window/letterbox.hpp"

namespace dl {
namespace {

// In the doubled case one reference unit is 2 window pixels, so {288, 512} becomes x = 144 and y =
// 1024 - 256 = 768.
TEST(Letterbox, WindowPointsMapToTheReferenceScreenWithYUp) {
    struct Case {
        const char* name;
        glm::vec2 window;
        glm::vec2 point;
        glm::vec2 expected;
    };
    const Case cases[] = {
        {"native top left", {576, 1024}, {0, 0}, {0, 1024}},
        {"native bottom right", {576, 1024}, {576, 1024}, {576, 0}},
        {"native centre", {576, 1024}, {288, 512}, {288, 512}},
        {"doubled", {1152, 2048}, {288, 512}, {144, 768}},
        // Wider than 9:16: bars left and right; the picture is 1024 high and starts at x = 212.
        {"bars at the sides", {1000, 1024}, {212, 1024}, {0, 0}},
        {"on a side bar", {1000, 1024}, {100, 512}, {-112, 512}},
        // Taller: bars above and below; the picture is 576 wide, starting at y = 238.
        {"bars above and below", {576, 1500}, {576, 238}, {576, 1024}},
    };
    for (const Case& c : cases) {
        const glm::vec2 r = WindowToReference(c.point, c.window);
        EXPECT_NEAR(r.x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f) << c.name;
    }
    // Points on a bar are not clamped: x = 100 - 212 = -112 stays negative, and that is how a
    // click on a bar can be told from one on the picture.
    EXPECT_FALSE(InsideReference(WindowToReference({100, 512}, {1000, 1024})));
    const Letterbox box = FitReference({1000, 1024});
    EXPECT_FLOAT_EQ(box.scale, 1.0f);
    EXPECT_FLOAT_EQ(box.origin.x, 212.0f);
}

// The window asked for fits the screen's work area, keeping the game's aspect.
TEST(Letterbox, TheWindowFitsTheWorkAreaWithTheGamesAspect) {
    struct Case {
        const char* name;
        glm::ivec2 area, frame, expected;
    };
    // The frame comes off the area first: 720 - 30 = 690 lines, and 690 * 576 / 1024 = 388.1 gives
    // a width of 388. Fractions are dropped, not rounded: 728 lines give 409.5, and 409 is
    // expected.
    const Case cases[] = {
        {"room to spare", {1920, 1200}, {0, 0}, {576, 1024}},
        {"exactly", {576, 1024}, {0, 0}, {576, 1024}},
        {"a 720-line screen", {1280, 720}, {0, 0}, {405, 720}},
        {"less its title bar and borders", {1280, 720}, {4, 30}, {388, 690}},
        {"a narrow area", {300, 2000}, {0, 0}, {300, 533}},
        {"a task bar leaves 1366 x 728", {1366, 728}, {0, 0}, {409, 728}},
    };
    for (const Case& c : cases) {
        const glm::ivec2 got = FitWindow({576, 1024}, c.area, c.frame);
        EXPECT_EQ(got, c.expected) << c.name << ": " << got.x << " x " << got.y;
        EXPECT_LE(got.x + c.frame.x, std::max(c.area.x, 576)) << c.name;
        EXPECT_LE(got.y + c.frame.y, std::max(c.area.y, 1024)) << c.name;
    }
    // No area to speak of: the size asked for, never nothing.
    EXPECT_EQ(FitWindow({576, 1024}, {0, 0}), glm::ivec2(576, 1024));
    // The aspect alone would give a width of 0.56, which drops to 0, so each side is held to at
    // least 1.
    EXPECT_EQ(FitWindow({576, 1024}, {1, 1}), glm::ivec2(1, 1));
}

struct Frames {
    Input input;
    InputQueue queue;
    // WindowEvent takes the key before the time. The parameters swap them so that pointer events
    // can leave the key out.
    void Push(WindowEvent::Kind kind, glm::vec2 at, double time, Key key = Key::Space) {
        queue.Push({kind, at, key, time});
    }
    void Next() {
        input.BeginFrame();
        queue.Apply(input);
    }
};

TEST(WindowInput, APressAndReleaseInOneFrameReachTheGameOnTwo) {
    Frames f;
    f.Push(WindowEvent::Kind::PointerDown, {288, 512}, 0.00);
    f.Push(WindowEvent::Kind::PointerMove, {288, 650}, 0.01);
    f.Push(WindowEvent::Kind::PointerUp, {288, 650}, 0.01);
    // Takes the press and the move but leaves the release queued; applied together, the press
    // would be over before the game saw it.
    f.Next();
    EXPECT_TRUE(f.input.GetMouseButtonDown(0));
    EXPECT_FALSE(f.input.GetMouseButtonUp(0));
    EXPECT_EQ(f.input.mousePosition(), glm::vec2(288, 650)) << "moves go through at once";
    f.Next();
    EXPECT_FALSE(f.input.GetMouseButtonDown(0));
    EXPECT_TRUE(f.input.GetMouseButtonUp(0));
    EXPECT_FALSE(f.input.GetMouseButton(0));
    EXPECT_EQ(f.queue.pending(), 0u);
}

TEST(WindowInput, ASecondQuickClickNearTheFirstIsADoubleTap) {
    struct Case {
        const char* name;
        double gap;
        glm::vec2 second;
        int tapCount;
    };
    const Case cases[] = {
        {"quick and close", 0.2, {300, 520}, 2},
        {"too slow", 0.5, {300, 520}, 1},
        {"too far", 0.2, {450, 520}, 1},
    };
    for (const Case& c : cases) {
        Frames f;
        f.Push(WindowEvent::Kind::PointerDown, {288, 512}, 1.0);
        f.Push(WindowEvent::Kind::PointerUp, {288, 512}, 1.05);
        // The gap runs from press to press, so 0.2 s here is 0.15 s after the release.
        f.Push(WindowEvent::Kind::PointerDown, c.second, 1.0 + c.gap);
        f.Next();
        ASSERT_EQ(f.input.touchCount(), 1);
        EXPECT_EQ(f.input.GetTouch(0).tapCount, 1) << c.name;
        f.Next();  // the release
        f.Next();  // the second press
        ASSERT_EQ(f.input.touchCount(), 1) << c.name;
        EXPECT_EQ(f.input.GetTouch(0).tapCount, c.tapCount) << c.name;
        EXPECT_EQ(f.input.GetTouch(0).phase, TouchPhase::Began);
    }
}

TEST(WindowInput, AThirdQuickClickStartsAFreshPair) {
    Frames f;
    for (int i = 0; i < 3; ++i) {
        f.Push(WindowEvent::Kind::PointerDown, {288, 512}, 0.1 * i);
        f.Push(WindowEvent::Kind::PointerUp, {288, 512}, 0.1 * i + 0.02);
    }
    std::vector<int> taps;
    // Six button events need six frames. Three numbers are expected from them, so a frame with a
    // release must report no touch.
    for (int frame = 0; frame < 6; ++frame) {
        f.Next();
        if (f.input.touchCount() > 0) taps.push_back(f.input.GetTouch(0).tapCount);
    }
    EXPECT_EQ(taps, (std::vector<int>{1, 2, 1}));
}

TEST(WindowInput, AClickOnTheBarsIsIgnoredWithItsRelease) {
    Frames f;
    f.Push(WindowEvent::Kind::PointerDown, {-50, 512}, 0.0);
    f.Push(WindowEvent::Kind::PointerUp, {-50, 512}, 0.1);
    f.Next();
    // The second frame is where a release held back from the first would show up.
    f.Next();
    EXPECT_FALSE(f.input.GetMouseButtonDown(0));
    EXPECT_FALSE(f.input.GetMouseButtonUp(0));
    EXPECT_EQ(f.input.touchCount(), 0);
}

TEST(WindowInput, KeysTappedWithinAFrameAreSeenDownThenUp) {
    Frames f;
    f.Push(WindowEvent::Kind::KeyDown, {}, 0.0, Key::Left);
    f.Push(WindowEvent::Kind::KeyUp, {}, 0.005, Key::Left);
    f.Push(WindowEvent::Kind::KeyDown, {}, 0.006, Key::Space);
    f.Next();
    EXPECT_TRUE(f.input.GetKeyDown(Key::Left));
    EXPECT_FALSE(f.input.GetKeyDown(Key::Space)) << "events keep their order";
    // Left's release and the press of Space share this frame, as they are edges of different keys.
    f.Next();
    EXPECT_FALSE(f.input.GetKey(Key::Left));
    EXPECT_TRUE(f.input.GetKeyDown(Key::Space));
}

}  // namespace
}  // namespace dl
