#pragma once
// A steady turn about an object's vertical that only the picture shows (a coin's spin), kept by
// the component that turns it rather than by its transform: the transform, the physics and a
// headless frame never see it. The draw list spins such things from the game time.
//
// What hangs below the turning object and must still follow it (a despawn marker off the axis)
// asks where the turn has carried it. The kept rotation is the one a transform turned frame by
// frame would hold, number for number: each frame's turn is counted as the frame runs, and the
// products are worked out, in the same order, only when someone asks.
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace dl {

class KeptTurn {
  public:
    explicit KeptTurn(float degreesPerSecond) noexcept : degreesPerSecond_(degreesPerSecond) {}

    // Where the first turn starts (the object's local rotation); before the first Step. Later
    // calls change nothing.
    void Begin(const glm::quat& from) noexcept {
        if (begun_) return;
        rotation_ = from;
        begun_ = true;
    }
    // One frame's turn, for a frame of `dt` seconds.
    void Step(float dt) noexcept {
        if (dt != step_) Restep(dt);
        ++pending_;
    }

    // The local rotation after every frame's turn so far (`from` if it has not begun).
    [[nodiscard]] glm::quat Rotation(const glm::quat& from) noexcept {
        Begin(from);
        Settle();
        return rotation_;
    }

  private:
    void Restep(float dt) noexcept {
        // Frames of one length turn by the same amount, without a sine each.
        Settle();
        step_ = dt;
        turn_ = glm::angleAxis(glm::radians(degreesPerSecond_ * dt), glm::vec3(0, 1, 0));
    }
    void Settle() noexcept {
        if (pending_ == 0) return;
        const glm::quat t = turn_;
        glm::quat r = rotation_;
        if (r.x == 0.0f && r.z == 0.0f && t.x == 0.0f && t.z == 0.0f) {
            // Both about the vertical: the product's other terms have a zero factor and add
            // nothing but the sign of a zero, so these are its values, four products a turn.
            float w = r.w, y = r.y;
            for (; pending_ > 0; --pending_) {
                const float nw = w * t.w - y * t.y;
                y = w * t.y + y * t.w;
                w = nw;
            }
            rotation_ = glm::quat(w, r.x, y, r.z);
            return;
        }
        for (; pending_ > 0; --pending_) r = r * t;
        rotation_ = r;
    }

    float degreesPerSecond_;
    float step_ = -1.0f;
    std::uint32_t pending_ = 0;
    bool begun_ = false;
    glm::quat turn_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

// Implemented by a component whose object's turn is kept apart: where a point given in the frame
// of one of the object's children (`childLocal`) is in the world, the turn applied.
class KeepsTurn {
  public:
    [[nodiscard]] virtual glm::vec3 TurnedChildPoint(glm::vec3 childLocal) = 0;

  protected:
    ~KeepsTurn() = default;
};

}  // namespace dl
