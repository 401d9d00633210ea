// The developer dialog's readouts and the names scripts click controls by.
#include <gtest/gtest.h>

#include <string>

#include "app/dev/clickable_gui.hpp"
#include "app/dev/frame_graph.hpp"
#include "app/dev/line_tail.hpp"

namespace dl::app {
namespace {

TEST(FrameGraph, KeepsTheLastFramesInOrderWithTheirPercentiles) {
    FrameGraph g;
    // Before the first Add there is nothing to rank, and the answer is 0.
    EXPECT_EQ(g.Percentile(0.5), 0.0f);
    // 1 .. 300 ms: only the last 240 (61 .. 300) are kept.
    for (int ms = 1; ms <= 300; ++ms) g.Add(ms / 1000.0);
    EXPECT_EQ(g.count(), FrameGraph::kFrames);
    const auto kept = g.Milliseconds();
    // Fatal, because front() and back() below are undefined on an empty container.
    ASSERT_EQ(kept.size(), FrameGraph::kFrames);
    EXPECT_NEAR(kept.front(), 61.0f, 1e-3f);
    EXPECT_NEAR(kept.back(), 300.0f, 1e-3f);
    // Nearest rank over 240 values: the 120th and the 228th.
    EXPECT_NEAR(g.Percentile(0.5), 180.0f, 1e-3f);
    // The kept value of rank r is 60 + r: 0.95 * 240 = 228 gives 288, and 1.0 takes the 240th,
    // 300.
    EXPECT_NEAR(g.Percentile(0.95), 288.0f, 1e-3f);
    EXPECT_NEAR(g.Percentile(1.0), 300.0f, 1e-3f);
}

TEST(LineTail, KeepsTheLastLinesEachOnOneShortRow) {
    LineTail tail;
    for (int i = 0; i < 12; ++i) tail.Add("line " + std::to_string(i));
    tail.Add(std::string(LineTail::kWidth + 50, 'x'));
    tail.Add("two\nrows");
    std::string shown;
    tail.Join(shown);
    EXPECT_EQ(shown.find("line 5\n"), std::string::npos);
    // Fourteen lines went in and eight stay: 6 to 11, the long one and the joined one. rfind at
    // position 0 matches only the very start.
    EXPECT_EQ(shown.rfind("line 6\n", 0), 0u) << shown;
    // The dots come on top of kWidth kept characters, so a cut row is kWidth + 3 long.
    std::string cut(LineTail::kWidth, 'x');
    cut.append("...\n");
    EXPECT_NE(shown.find(cut), std::string::npos);
    EXPECT_NE(shown.find("\ntwo rows"), std::string::npos);
}

TEST(ControlName, IsWhatFollowsTheDoubleHashOrTheWholeText) {
    EXPECT_EQ(ControlName("+100 coins##coins"), "coins");
    EXPECT_EQ(ControlName("Inter##interstitial main menu"), "interstitial main menu");
    EXPECT_EQ(ControlName("Crash"), "Crash");
    // A marker with nothing after it gives an empty name, not the whole text.
    EXPECT_EQ(ControlName("##"), "");
}

}  // namespace
}  // namespace dl::app
