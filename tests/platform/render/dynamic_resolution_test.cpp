#include "platform/render/dynamic_resolution.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace dl::render {
namespace {

// A draw whose cost is its fill: a fixed part plus a part that goes with the pixel count.
double DrawSeconds(float scale, double fullFill, double fixed = 0.001) {
    return fixed + fullFill * static_cast<double>(scale * scale);
}

TEST(DynamicResolution, SettlesUnderBudgetWithinBoundsAndClimbsBackWhenThereIsRoom) {
    struct Case {
        const char* name;
        double fullFill;  // seconds to fill the whole picture
        float lowest;     // where the scale must end up at or above
        float highest;
    };
    const Case cases[] = {
        {"light scene stays sharp", 0.002, 1.0f, 1.0f},
        {"heavy scene drops until it fits", 0.012, 0.6f, 0.75f},
        {"hopeless scene stops at the floor", 0.2, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DynamicResolution r;
        std::vector<float> seen;
        for (int i = 0; i < 200; ++i) {
            r.AddSample(DrawSeconds(r.scale(), c.fullFill));
            seen.push_back(r.scale());
        }
        EXPECT_GE(r.scale(), c.lowest);
        EXPECT_LE(r.scale(), c.highest);
        for (float s : seen) {
            EXPECT_GE(s, 0.5f);
            EXPECT_LE(s, 1.0f);
        }
        // Settled: the last fifty samples changed nothing.
        for (std::size_t i = seen.size() - 50; i < seen.size(); ++i)
            EXPECT_EQ(seen[i], seen.back());
        if (c.fullFill > 0.006 && c.fullFill < 0.1) {
            EXPECT_LE(DrawSeconds(r.scale(), c.fullFill), 0.006 * 1.001) << "within budget";
        }
    }
}

TEST(DynamicResolution, OneSlowFrameDoesNotMoveItAndTheSceneGettingLighterBringsItBack) {
    DynamicResolution r;
    for (int i = 0; i < 20; ++i) r.AddSample(0.002);
    r.AddSample(0.05);  // a hitch
    r.AddSample(0.002);
    EXPECT_EQ(r.scale(), 1.0f);

    for (int i = 0; i < 100; ++i) r.AddSample(DrawSeconds(r.scale(), 0.015));
    const float loaded = r.scale();
    EXPECT_LT(loaded, 0.75f);
    for (int i = 0; i < 200; ++i) r.AddSample(DrawSeconds(r.scale(), 0.002));
    EXPECT_EQ(r.scale(), 1.0f);

    // Bad samples are ignored.
    r.AddSample(std::nan(""));
    r.AddSample(-1.0);
    EXPECT_EQ(r.scale(), 1.0f);
}

}  // namespace
}  // namespace dl::render
