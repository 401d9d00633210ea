#pragma once
// Gives an idle character or object a random variation now and then: after 3 to 7 whole seconds
// of game time the animator's int "play" goes to a variation 1..6; the variation clip's end event
// (AnimationEndEvent) puts it back to idle (0) and the wait begins again.
#include "platform/animator.hpp"
#include "platform/component.hpp"
#include "platform/task.hpp"

namespace dl {

class PlayRandomAnimation : public Component {
  public:
    // This object's animator, taken at start-up.
    Animator* animator = nullptr;

    void Start() override;
    // Deactivation ends the wait; an idle object picks it up again when it comes back.
    void OnEnable() override;

    Task randomAnimation();
    void AnimationEndEvent();

  private:
    void Wait();

    TaskHandle waiting_;
    bool started_ = false;
};

}  // namespace dl
