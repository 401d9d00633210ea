#pragma once
// A figure's bones and what its own motion in the world says about how it moves: the pose is fed
// the animator's parameters by the game, and reads the rest (how fast the model runs, which way it
// slides, when it lands) from where the model is from frame to frame, so nothing of the game's
// rules is asked for or changed.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "looks/meshes.hpp"
#include "platform/render/look_table.hpp"

namespace dl::looks {

using render::PoseInputs;

// The part a bone hangs from; BodyPart::Count for those hung from the root (the torso, the
// thighs).
[[nodiscard]] BodyPart ParentOf(BodyPart part) noexcept;

// Speeds in model heights a second, by the model's heading (sideways to its right, ahead).
struct BodyMotion {
    // Forward speed, smoothed over a few frames: what the run's cadence and stride follow.
    float speed = 0.0f;
    // -1..1, the lean into a sideways slide (positive: towards +x); quick in, slow out, so that a
    // lane change of a tenth of a second still shows.
    float sideways = 0.0f;
    float rise = 0.0f;             // vertical speed this frame
    float fall = 0.0f;             // the fastest fall since the model last stood
    float sinceLanding = 1000.0f;  // seconds since it came down from a fall
    float landing = 0.0f;          // how hard that was, 0..1
    bool hasLast = false;
    glm::dvec3 last{0.0};

    // The sideways speed that gives the full lean (a lane change is nearly twice it).
    static constexpr float kSidewaysForFullLean = 12.0f;
    // Falling faster than this (heights a second) and then stopping is a landing.
    static constexpr float kLandingFall = 3.0f;
    // Faster than this the model was moved, not run (a scene's set-up, a ghost's restart).
    static constexpr float kJump = 150.0f;

    // Takes this frame's place. A frame of (almost) no game time, a pause, changes nothing.
    void Update(const PoseInputs& in, float dt);
    [[nodiscard]] bool landedJustNow() const noexcept { return sinceLanding == 0.0f; }
};

}  // namespace dl::looks
