/*
 * Checks that --screenshot-at under --headless is turned down with a reason while the run still
 * ends with status 0 and writes no picture.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/process.hpp"

namespace dl {
namespace {

TEST(HeadlessScreenshots, AreRefusedWithAReasonAndTheRunGoesOn) {
    test::ScratchDir dir;
    // Given many times, as for pictures at several moments of a windowed run.
    auto r = test::RunDashline({"--headless", "--seconds", "1", "--save", dir / "p.db",
                                "--screenshot-at", "0.5", dir / "s.png", "--screenshot-at", "0.2",
                                dir / "t.png"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("no picture can be made with --headless"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir / "s.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "t.png"));
    // A time that is no number is a bad command line, so it ends with status 2 instead of being
    // passed over.
    auto bad = test::RunDashline({"--headless", "--screenshot-at", "soon", dir / "s.png"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.out.find("--screenshot-at"), std::string::npos) << bad.out;
}

}  // namespace
}  // namespace dl
