#pragma once
// The developer panels' immediate-mode interface. A panel component lays out its controls on
// every pass and reads back what the developer changed; the window draws them with Dear ImGui,
// tests drive them with a scripted twin. Positions and sizes are window pixels, origin top left.
//
// A control's text may end in "##name": only the part before it is shown, and the name tells
// controls with the same text apart (scripts click a control by that name, or by its whole text
// when it has none).
#include <glm/vec2.hpp>
#include <span>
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

    // --- the developer aids' dialogs; a twin that has no use for them keeps these defaults ---
    // A dialog with a title bar and a background, which the developer may move; `position` and
    // `size` are where it first appears. False while nothing of it is shown: its controls are
    // then skipped, and EndWindow is called all the same.
    [[nodiscard]] virtual bool BeginWindow(std::string_view /*title*/, glm::vec2 position,
                                           glm::vec2 size) {
        BeginArea(position, size);
        return true;
    }
    virtual void EndWindow() { EndArea(); }
    // A section of a dialog that can be folded away; true while it is open.
    [[nodiscard]] virtual bool Header(std::string_view /*text*/, bool openAtFirst = true) {
        return openAtFirst;
    }
    // Returns the box's value after this pass.
    [[nodiscard]] virtual bool Checkbox(std::string_view /*text*/, bool value) { return value; }
    // Plain text, as many lines as it holds.
    virtual void Text(std::string_view text) { Label(text); }
    // A line graph of `values` between `min` and `max`, `size` pixels (width 0: the row's).
    virtual void Graph(std::string_view /*id*/, std::span<const float> /*values*/, float /*min*/,
                       float /*max*/, glm::vec2 /*size*/) {}
};

// Lays out nothing and is never clicked: the headless twin.
class NullDevGui final : public DevGui {
  public:
    [[nodiscard]] glm::vec2 screenSize() const override { return {576.0f, 1024.0f}; }
    void BeginArea(glm::vec2, glm::vec2) override {}
    void EndArea() override {}
    void BeginHorizontal() override {}
    void EndHorizontal() override {}
    void Label(std::string_view, float) override {}
    [[nodiscard]] float HorizontalSlider(std::string_view, float value, float, float) override {
        return value;
    }
    [[nodiscard]] bool Button(std::string_view, float) override { return false; }
};

// A component with a developer panel. Its OnGUI runs after the frame, only where the developer
// panels are switched on.
class GuiBehaviour : public Component {
  public:
    virtual void OnGUI(DevGui& gui) = 0;
};

}  // namespace dl
