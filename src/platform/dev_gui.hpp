#pragma once
// The developer panels' immediate-mode interface. A panel component lays out its controls on
// every pass and reads back what the developer changed; the window draws them with Dear ImGui,
// tests drive them with a scripted twin. Positions and sizes are window pixels, origin top left.
#include <glm/vec2.hpp>
#include <string_view>

#include "platform/component.hpp"

namespace dl {

class DevGui {
  public:
    virtual ~DevGui() = default;

    [[nodiscard]] virtual glm::vec2 screenSize() const = 0;
    // An area that holds rows of controls.
    virtual void BeginArea(glm::vec2 position, glm::vec2 size) = 0;
    virtual void EndArea() = 0;
    // Controls between these two sit side by side.
    virtual void BeginHorizontal() = 0;
    virtual void EndHorizontal() = 0;
    // width 0: as wide as the text (labels, buttons) or the rest of the row (sliders).
    virtual void Label(std::string_view text, float width = 0.0f) = 0;
    // Returns the slider's value after this pass.
    [[nodiscard]] virtual float HorizontalSlider(std::string_view id, float value, float min,
                                                 float max) = 0;
    // True on the pass where the button was clicked.
    [[nodiscard]] virtual bool Button(std::string_view text, float width = 0.0f) = 0;
};

// A component with a developer panel. Its OnGUI runs after the frame, only where the developer
// panels are switched on.
class GuiBehaviour : public Component {
  public:
    virtual void OnGUI(DevGui& gui) = 0;
};

}  // namespace dl
