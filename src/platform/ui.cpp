#include "platform/ui.hpp"

#include <string>

#include "platform/engine.hpp"
#include "platform/game_object.hpp"

namespace dl {

glm::vec2 Widget::ScreenCentre() const {
    const glm::vec3 p = transform().position();
    return {p.x, p.y};
}

glm::vec2 Widget::ScreenSize() const {
    const glm::vec3 s = transform().lossyScale();
    return {size.x * s.x, size.y * s.y};
}

bool Widget::Contains(glm::vec2 point) const {
    const glm::vec2 c = ScreenCentre(), half = ScreenSize() * 0.5f;
    return point.x >= c.x - half.x && point.x <= c.x + half.x && point.y >= c.y - half.y &&
           point.y <= c.y + half.y;
}

void Text::SetText(std::string_view value) {
    if (text_ == value) return;
    text_ = std::string(value);
    ++revision_;
}

void Button::AddListener(std::string operation, std::function<void()> fn) {
    onClick_.push_back({std::move(operation), std::move(fn)});
}

bool Button::Binds(std::string_view operation) const {
    for (auto& b : onClick_) {
        if (b.operation == operation) return true;
    }
    return false;
}

std::optional<std::string> Button::Click() {
    if (!gameObject().activeInHierarchy())
        return "the button \"" + gameObject().name() + "\" is not shown";
    if (!interactable) return "the button \"" + gameObject().name() + "\" is not interactable";
    // A handler may hide or destroy this button; run a copy of the bindings.
    const auto bindings = onClick_;
    for (auto& b : bindings) {
        if (b.fn) b.fn();
    }
    return std::nullopt;
}

void EventSystem::Update() {
    const Input& input = engine().input();
    if (input.GetMouseButtonDown(0)) {
        pressed_ = nullptr;
        // The topmost live button under the pointer.
        Button* best = nullptr;
        for (Button* b : engine().FindObjectsOfType<Button>()) {
            if (!b->isActiveAndEnabled() || !b->interactable || !b->Contains(input.mousePosition()))
                continue;
            if (!best || b->layer >= best->layer) best = b;
        }
        if (best) {
            pressed_ = best;
            pressedRef_ = best->gameObject().ref();
            best->pressed = true;
        }
    }
    if (input.GetMouseButtonUp(0) && pressed_) {
        Button* b = pressedRef_ ? pressed_ : nullptr;
        pressed_ = nullptr;
        if (b) {
            b->pressed = false;
            if (b->isActiveAndEnabled() && b->Contains(input.mousePosition())) b->Click();
        }
    }
}

Button* FindButton(const Engine& engine, std::string_view name) {
    Button* inactive = nullptr;
    for (Button* b : engine.FindObjectsOfType<Button>(true)) {
        if (b->gameObject().name() != name && !b->Binds(name)) continue;
        if (b->gameObject().activeInHierarchy()) return b;
        if (!inactive) inactive = b;
    }
    return inactive;
}

std::optional<std::string> PressButton(const Engine& engine, std::string_view name) {
    Button* b = FindButton(engine, name);
    if (!b) return "no button named \"" + std::string(name) + "\"";
    return b->Click();
}

}  // namespace dl
