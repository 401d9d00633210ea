#pragma once
// A button made of a scene object rather than a widget: a press of the pointer on the object's
// collider plays the click sound and, a moment of game time later, calls an operation, by name,
// of a component of the scene.
#include <string>

#include "platform/component.hpp"
#include "platform/game_object.hpp"

namespace dl {

class AudioSource;

class MyButtonScript : public Component {
  public:
    static constexpr float kCallDelay = 0.2f;  // game time

    // Unset: a press does nothing at all.
    Component* scriptToCall = nullptr;
    // The name of an operation of scriptToCall (Component::CallOperation).
    std::string methodToInvoke;
    AudioSource* soundOnClick = nullptr;  // optional

    void OnMouseDown() override;

  private:
    void CallNow(ObjectRef target, const Component* component);
};

}  // namespace dl
