#pragma once
// Leans the runner's model into its sideways slide: a roll of the model object about its feet,
// toward the lane it is heading for, that eases in and out. Only the model turns; the runner's
// body, its motion and its position stay as they are. With reduced motion it stays upright.
#include "platform/component.hpp"

namespace dl {

class ModelLean : public Component {
  public:
    // The roll at full sideways speed, in degrees; 0 keeps the model upright.
    float maxDegrees = 12.0f;
    // The sideways speed (units per second) that gives the full roll: the lane-change speed.
    float fullLeanSpeed = 1.0f;
    // How fast the roll follows the slide, per second of game time.
    static constexpr float kFollowRate = 30.0f;

    void Start() override;
    void LateUpdate() override;

    // The current roll, degrees about the runner's forward axis (positive: toward -x).
    [[nodiscard]] float degrees() const noexcept { return degrees_; }

  private:
    float lastX_ = 0.0f;
    float degrees_ = 0.0f;
};

}  // namespace dl
