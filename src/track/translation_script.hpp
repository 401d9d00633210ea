#pragma once
// A back-and-forth swing along a line of the object's local x-y plane, a fixed amount per physics
// step. With blinking on, the object's looks go out at its first turn and come back for one swing
// after every sixth turn.
#include <glm/vec2.hpp>
#include <vector>

#include "platform/component.hpp"

namespace dl {

class MeshRenderer;

class TranslationScript : public Component {
  public:
    // The offset changes by speed / kStepsPerUnitSpeed each physics step.
    static constexpr float kStepsPerUnitSpeed = 300.0f;
    static constexpr float kDegreesToNegativeRadians = -0.017453292f;
    static constexpr int kShownEveryTurns = 6;

    bool translate = false;
    float speed = 3.0f;
    // Degrees from the scene; radians with the sign flipped once started.
    float angle = 0.0f;
    float distance = 1.0f;
    float radius = 0.0f;
    int direction = -1;
    glm::vec2 initialPoint{0.0f};
    bool startFromBeginning = false;  // blinking
    bool randomDirection = true;
    int counter = 0;

    void Start() override;
    void FixedUpdate() override;

    // Whether the object's looks are on (they blink when startFromBeginning is set).
    [[nodiscard]] bool shown() const noexcept { return shown_; }

  private:
    void SetShown(bool on);

    bool shown_ = true;
    std::vector<MeshRenderer*> looks_;  // kept for its capacity: trains are shown and hidden often
};

}  // namespace dl
