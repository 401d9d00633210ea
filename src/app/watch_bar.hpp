#pragma once
// The buttons of a watched run: normal speed, 2x, 4x, a skip to the crash and back to the menu,
// in a strip at the foot of the screen. A watched run takes no input but its recording's, so the
// strip is drawn with pictures and texts that take no press of the game's own, and the window's
// presses are matched against it by the app (At).
#include <array>
#include <glm/vec2.hpp>

#include "platform/game_object.hpp"

namespace dl {
class Engine;
}

namespace dl::app {

class WatchBar {
  public:
    enum class Press : std::uint8_t { None, Normal, Twice, FourTimes, Skip, Back };
    static constexpr float kHeight = 90.0f;
    static constexpr int kLayer = 50;  // over every panel and the loading screen

    // The button under `point` (reference units of the 576 x 1024 screen).
    [[nodiscard]] static Press At(glm::vec2 point);

    [[nodiscard]] bool Shown() const { return root_.get() != nullptr; }
    void Make(Engine& engine);
    // Marks the speed played (and the skip while it runs).
    void Update(int speed, bool skipping);

  private:
    ObjectRef root_;
    std::array<ObjectRef, 5> keys_{};
    int shownSpeed_ = 0;
    bool shownSkip_ = false;
};

}  // namespace dl::app
