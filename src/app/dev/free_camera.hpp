#pragma once
// The developers' free camera: a view of its own, detached where the shown camera stood and slid
// by keys, while every camera of the scene stays where the game puts it (the track's despawn
// checks go on measuring against the run camera). Left and right slide it sideways, up and down
// forward and back, E and Q up and down; the arrows' presses are taken from the game meanwhile,
// so the runner answers to W, A, S and D alone.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/render/draw_list.hpp"

namespace dl {
class Camera;
class Input;
}  // namespace dl

namespace dl::app {

class FreeCamera {
  public:
    static constexpr float kSpeed = 20.0f;  // units per real second
    static constexpr float kAspect = 576.0f / 1024.0f;

    [[nodiscard]] bool on() const noexcept { return on_; }
    // Detaches at `from` (the camera being shown; null: above the start of the track), or
    // goes back to the game's camera.
    void Detach(const Camera* from);
    void Attach() noexcept { on_ = false; }

    // Slides by the keys held, for `seconds` of real time, and keeps the arrows' presses of this
    // frame from the game. Does nothing while attached.
    void Update(Input& input, double seconds);

    [[nodiscard]] glm::vec3 position() const noexcept { return position_; }
    // The view to draw from; null while attached.
    [[nodiscard]] const render::CameraView* View() const noexcept { return on_ ? &view_ : nullptr; }

  private:
    void Refresh();

    bool on_ = false;
    glm::vec3 position_{0.0f, 8.0f, -20.0f};
    glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView_ = 60.0f, near_ = 0.3f, far_ = 400.0f;
    render::CameraView view_;
};

}  // namespace dl::app
