#pragma once
// A steady turn about an object's vertical that only the picture shows (a coin's spin), kept by
// the component that turns it rather than by its transform: the transform, the physics and a
// headless frame never see it. The draw list spins such things from the game time.
//
// What hangs below the turning object and must still follow it (a despawn marker off the axis)
// asks its owner where the turn has carried it. The kept rotation is the one a transform turned
// frame by frame would hold, number for number: each frame's turn is counted as the frame runs, and
// the products are worked out, in the same order, only when someone asks.
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace dl {

//
// Small, as it sits in every coin: the turn's rate is the caller's.
class KeptTurn {
  public:
    // Where the first turn starts (the object's local rotation); before the first Step.
    void Begin(const glm::quat& from) noexcept { rotation_ = from; }
    // One frame's turn of `degreesPerSecond` about the vertical, for a frame of `dt` seconds.
    void Step(float dt, float degreesPerSecond) noexcept {
        if (dt != step_) Restep(dt, degreesPerSecond);
        ++pending_;
    }

    // The local rotation after every frame's turn so far (`from` if there was none).
    [[nodiscard]] glm::quat Rotation(const glm::quat& from) noexcept {
        if (step_ < 0.0f) return from;
        Settle();
        return rotation_;
    }

  private:
    void Restep(float dt, float degreesPerSecond) noexcept {
        // Frames of one length turn by the same amount, without a sine each.
        Settle();
        step_ = dt;
        const glm::quat turn =
            glm::angleAxis(glm::radians(degreesPerSecond * dt), glm::vec3(0, 1, 0));
        turnW_ = turn.w;
        turnY_ = turn.y;
    }
    void Settle() noexcept {
        if (pending_ == 0) return;
        glm::quat r = rotation_;
        if (r.x == 0.0f && r.z == 0.0f) {
            // Both about the vertical: the product's other terms have a zero factor and add
            // nothing but the sign of a zero, so these are its values, four products a turn.
            float w = r.w, y = r.y;
            for (; pending_ > 0; --pending_) {
                const float nw = w * turnW_ - y * turnY_;
                y = w * turnY_ + y * turnW_;
                w = nw;
            }
            rotation_ = glm::quat(w, r.x, y, r.z);
            return;
        }
        const glm::quat turn(turnW_, 0.0f, turnY_, 0.0f);
        for (; pending_ > 0; --pending_) r = r * turn;
        rotation_ = r;
    }

    glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float turnW_ = 1.0f, turnY_ = 0.0f;  // the turn about the vertical of a frame of step_
    float step_ = -1.0f;                 // below 0 before the first frame
    std::uint32_t pending_ = 0;          // frames counted and not yet multiplied out
};

}  // namespace dl
