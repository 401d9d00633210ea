#include "platform/kept_turn.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace dl {
namespace {

// The same numbers (a zero's sign aside, which no later sum or comparison sees).
bool Same(const glm::quat& a, const glm::quat& b) {
    return a.w == b.w && a.x == b.x && a.y == b.y && a.z == b.z;
}

// What a transform turned every frame held: its rotation times the frame's turn, frame by frame.
struct EagerTurn {
    float step = -1.0f;
    glm::quat turn{1, 0, 0, 0};
    glm::quat rotation;
    void Step(float dt) {
        if (dt != step) {
            step = dt;
            turn = glm::angleAxis(glm::radians(120.0f * dt), glm::vec3(0, 1, 0));
        }
        rotation = rotation * turn;
    }
};

// The kept turn is the frame-by-frame product number for number, however often it is asked
// (asking settles the frames counted so far) and whatever the frames' lengths: steady frames,
// frames of changing length (a window's clock), paused frames of no length, from a start about
// the vertical (every coin's) or tilted.
TEST(KeptTurn, HoldsTheRotationOfATransformTurnedEveryFrame) {
    struct Case {
        const char* name;
        std::vector<float> steps;  // frame lengths, repeated for 5000 frames
        int askEvery;              // frames between questions; 0: only at the end
        glm::quat start = glm::angleAxis(0.3f, glm::vec3(0, 1, 0));
    };
    const Case cases[] = {
        {"steady frames, asked once a second", {1.0f / 60.0f}, 60},
        {"steady frames, asked only at the end", {1.0f / 60.0f}, 0},
        {"frames of changing length, asked every third", {0.016f, 0.0171f, 0.0158f, 0.05f}, 3},
        {"a pause among the frames", {1.0f / 60.0f, 0.0f, 0.0f, 1.0f / 60.0f}, 7},
        {"tilted, changing frames",
         {0.016f, 0.0171f},
         5,
         glm::angleAxis(0.4f, glm::normalize(glm::vec3(1, 0, 1)))},
    };
    for (const Case& c : cases) {
        const glm::quat start = c.start;
        SCOPED_TRACE(c.name);
        KeptTurn kept;
        kept.Begin(start);
        EagerTurn eager{.rotation = start};
        for (int frame = 1; frame <= 5000; ++frame) {
            const float dt = c.steps[static_cast<std::size_t>(frame) % c.steps.size()];
            kept.Step(dt, 120.0f);
            eager.Step(dt);
            if (c.askEvery > 0 && frame % c.askEvery == 0) {
                ASSERT_TRUE(Same(kept.Rotation(start), eager.rotation)) << "frame " << frame;
            }
        }
        EXPECT_TRUE(Same(kept.Rotation(start), eager.rotation));
        EXPECT_NE(eager.rotation, start) << "it did turn";
    }
}

TEST(KeptTurn, BeforeAnyFrameItIsWhereItStarts) {
    KeptTurn kept;
    const glm::quat start = glm::angleAxis(1.0f, glm::vec3(0, 1, 0));
    EXPECT_TRUE(Same(kept.Rotation(start), start));
    kept.Begin(start);
    kept.Step(0.5f, 120.0f);
    EXPECT_TRUE(Same(kept.Rotation(start),
                     start * glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 1, 0))));
}

}  // namespace
}  // namespace dl
