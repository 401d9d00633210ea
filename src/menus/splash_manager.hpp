#pragma once
// The splash scene's sequence: the splash shows for a while, fades, and hands over to the play
// scene "Game Play".
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/task.hpp"

namespace dl {

class SplashManager : public Component {
  public:
    static constexpr float kShowSeconds = 3.0f;  // game time
    static constexpr float kFadeSeconds = 1.0f;  // game time
    static constexpr const char* kPlayScene = "Game Play";

    // Carries the open/close animation that fades the splash out.
    ObjectRef fade;

    void Start() override;
    Task Sequence();
};

}  // namespace dl
