#pragma once
// Interface widgets, laid out in reference units of the 576 x 1024 portrait screen (origin bottom
// left, y up) and scaled to the window by the renderer. A widget's place is its object's transform:
// x and y of the position are the widget's centre, relative to the parent widget, so panels move
// their contents and tweens of position, rotation and scale apply to widgets as to anything else.
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.hpp"
#include "platform/game_object.hpp"

namespace dl {

class Engine;

class Widget : public Component {
  public:
    // The painter reads the live widgets (texts, images, buttons …) from the engine's list of them.
    using RegisteredAs = Widget;

    glm::vec2 size{100.0f, 40.0f};
    glm::vec4 color{1.0f};
    // Drawn after (over) widgets of a lower layer; within a layer, in creation order.
    int layer = 0;
    // 0..1: this widget and everything inside it are drawn this opaque (fades of whole panels;
    // `color`'s alpha is the widget's own).
    float opacity = 1.0f;

    // The widget's rectangle on the reference screen: centre and full size, with scale applied.
    [[nodiscard]] glm::vec2 ScreenCentre() const;
    [[nodiscard]] glm::vec2 ScreenSize() const;
    [[nodiscard]] bool Contains(glm::vec2 screenPoint) const;
    // The layer it is drawn on: its own or an enclosing widget's, whichever is higher, so that a
    // panel's contents never go under what the panel itself covers.
    [[nodiscard]] int drawLayer() const;
    // Its opacity times that of every widget it lies in, 0..1.
    [[nodiscard]] float drawnOpacity() const;
};

enum class TextAlign : std::uint8_t { Left, Center, Right };

class Text : public Widget {
  public:
    float fontSize = 32.0f;
    TextAlign align = TextAlign::Center;

    [[nodiscard]] const std::string& text() const noexcept { return text_; }
    // Changing the text bumps the revision, so the renderer rebuilds it only then.
    void SetText(std::string_view value);
    void SetText(int value) { SetText(std::to_string(value)); }
    [[nodiscard]] unsigned revision() const noexcept { return revision_; }

  private:
    std::string text_;
    unsigned revision_ = 0;
};

enum class FillMethod : std::uint8_t { None, Horizontal, Vertical, Radial360 };

class Image : public Widget {
  public:
    std::string sprite;  // which procedural picture: "" is a plain rectangle
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;  // 0..1, used when fillMethod is not None

    void SetFill(float amount) {
        fillAmount = amount < 0.0f ? 0.0f : (amount > 1.0f ? 1.0f : amount);
    }
};

class AudioSource;

// Where a button's icon goes: in place of its label (which still names the button to tests, the
// `press` scripts and screen readers), or before or after it (a coin after a price).
enum class IconPlace : std::uint8_t { Instead, Before, After };

class Button : public Widget {
  public:
    bool interactable = true;
    std::string label;
    // A sprite drawn on the button ("" none), and where.
    std::string icon;
    IconPlace iconPlace = IconPlace::Instead;
    // The label's size in reference units; 0 sizes it from the button's height.
    float labelSize = 0.0f;
    // Played on every click that acts, before the bound operations.
    AudioSource* soundOnClick = nullptr;

    // Binds an operation of the scene to the button; `operation` is its name, for `press` scripts.
    void AddListener(std::string operation, std::function<void()> fn);
    [[nodiscard]] bool Binds(std::string_view operation) const;
    // Runs the bound operations if the button can be pressed; the reason when not.
    std::optional<std::string> Click();
    // Drawn pressed while the pointer that went down on it is held.
    bool pressed = false;

  private:
    struct Binding {
        std::string operation;
        std::function<void()> fn;
    };
    std::vector<Binding> onClick_;
};

// A one-line text field. A click on it (or ActivateInputField) gives it the keyboard: while it
// has it, the frame's typed text is appended, backspace removes the last character and enter
// ends the editing, as does a click elsewhere or hiding the field.
class InputField : public Widget {
  public:
    std::string text;
    bool interactable = true;
    // Most characters the text may hold; 0 is no limit.
    std::size_t characterLimit = 0;
    // Shown greyed while the text is empty and the field does not have the keyboard.
    std::string placeholder;
    // The text's size in reference units; 0 sizes it from the field's height.
    float textSize = 0.0f;
    // Called with the text when the editing ends.
    std::function<void(const std::string&)> onEndEdit;

    ~InputField() override;
    [[nodiscard]] bool isFocused() const noexcept { return focused_; }
    // Whether any field anywhere has the keyboard.
    [[nodiscard]] static bool AnyFocused() noexcept;
    // Takes the keyboard (from any other field of the scene).
    void ActivateInputField();
    // Gives it back; onEndEdit hears the text.
    void DeactivateInputField();

    void Update() override;
    void OnDisable() override { DeactivateInputField(); }

  private:
    void Type(std::string_view utf8);
    bool focused_ = false;
};

// Routes the primary pointer to buttons: down on a button presses it, up on the same button clicks.
// A press on no button, text field or visible picture goes to the scene object under it: the
// components of the object whose collider is nearest under the pointer hear OnMouseDown.
// One per scene.
class EventSystem : public Component {
  public:
    // Room for the components of a pressed object, so that a press in a run takes no memory.
    EventSystem() { pressedComponents_.reserve(32); }
    void Update() override;

  private:
    // Whether a field took the keyboard.
    bool FocusFieldAt(glm::vec2 point);
    // Whether a button or a picture one can see is drawn over the scene there.
    [[nodiscard]] bool Covered(glm::vec2 point) const;
    void PressSceneObject(glm::vec2 point);

    Button* pressed_ = nullptr;
    ObjectRef pressedRef_;
    std::vector<InputField*> fields_;            // reused on every press that ends an editing
    std::vector<Component*> pressedComponents_;  // reused on every press of a scene object
};

// What a press at `point` lands on: the widget drawn topmost there among those that take the
// pointer. A button takes it, and so does the visible body of a panel, strip or background (a
// plain widget, or a greyed button, that is drawn there), so a press on a panel never reaches
// what lies under it. Null when nothing there takes it.
[[nodiscard]] Widget* PointerTargetAt(const Engine& engine, glm::vec2 point);

// Breaks `text` into lines of at most `width` characters at spaces (a longer word keeps a line
// to itself).
[[nodiscard]] std::string WrapText(std::string_view text, std::size_t width);

// The button whose object has this name, or which binds this operation; active ones first.
[[nodiscard]] Button* FindButton(const Engine& engine, std::string_view nameOrOperation);
// Clicks it as `press NAME` does; the reason when nothing acted.
std::optional<std::string> PressButton(const Engine& engine, std::string_view nameOrOperation);

}  // namespace dl
