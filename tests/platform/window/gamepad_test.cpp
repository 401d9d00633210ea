// A gamepad read through the standard mapping becomes the game's pad keys: one edge per change,
// the stick like the d-pad with some hysteresis, several pads as one.
#include "platform/window/gamepad.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dl {
namespace {

std::vector<std::string> Edges(GamepadReader& reader, const PadState& s) {
    std::vector<std::string> out;
    reader.Update(s, [&out](Key k, bool down) {
        out.push_back(std::string(KeyName(k)) + (down ? " down" : " up"));
    });
    return out;
}

TEST(Gamepad, ButtonsAndTheDpadGiveOneEdgeEachWayPerChange) {
    GamepadReader reader;
    PadState s;
    EXPECT_TRUE(Edges(reader, s).empty());
    s.buttons[PadState::kA] = true;
    s.buttons[PadState::kDpadLeft] = true;
    EXPECT_EQ(Edges(reader, s), (std::vector<std::string>{"pad-left down", "pad-a down"}));
    EXPECT_TRUE(Edges(reader, s).empty()) << "held is no new edge";
    s.buttons[PadState::kA] = false;
    s.buttons[PadState::kStart] = true;
    s.buttons[PadState::kX] = true;
    s.buttons[PadState::kB] = true;
    EXPECT_EQ(Edges(reader, s),
              (std::vector<std::string>{"pad-a up", "pad-b down", "pad-x down", "pad-start down"}));
    s.buttons[3] = true;  // Y has no job
    EXPECT_TRUE(Edges(reader, s).empty());
}

TEST(Gamepad, TheStickLeansLikeTheDpadWithoutChatteringAtTheThreshold) {
    GamepadReader reader;
    PadState s;
    struct Step {
        float x, y;
        std::vector<std::string> edges;
    };
    const std::vector<Step> steps{
        {0.45f, 0.0f, {}},                 // not yet past half way
        {0.6f, 0.0f, {"pad-right down"}},  // past it
        {0.4f, 0.0f, {}},                  // back under, but not under the release
        {0.2f, 0.0f, {"pad-right up"}},    // released
        {0.0f, -0.9f, {"pad-up down"}},    // y grows downwards: up is negative
        {-0.7f, 0.7f, {"pad-up up", "pad-down down", "pad-left down"}},
    };
    for (const Step& step : steps) {
        s.axes[PadState::kLeftX] = step.x;
        s.axes[PadState::kLeftY] = step.y;
        EXPECT_EQ(Edges(reader, s), step.edges) << "stick at " << step.x << ", " << step.y;
    }
}

TEST(Gamepad, TwoPadsPlayAsOne) {
    PadState a, b;
    a.buttons[PadState::kB] = true;
    a.axes[PadState::kLeftX] = 0.2f;
    b.axes[PadState::kLeftX] = -0.8f;
    a.Merge(b);
    EXPECT_TRUE(a.buttons[PadState::kB]);
    EXPECT_FLOAT_EQ(a.axes[PadState::kLeftX], -0.8f) << "the stronger lean";
}

}  // namespace
}  // namespace dl
