#include "platform/ui.hpp"

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/picking.hpp"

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

int Widget::drawLayer() const {
    int drawn = layer;
    for (const GameObject* p = gameObject().parent(); p; p = p->parent()) {
        if (const auto* w = p->GetComponent<Widget>()) drawn = std::max(drawn, w->layer);
    }
    return drawn;
}

float Widget::drawnOpacity() const {
    float drawn = opacity;
    for (const GameObject* p = gameObject().parent(); p; p = p->parent()) {
        if (const auto* w = p->GetComponent<Widget>()) drawn *= w->opacity;
    }
    return std::clamp(drawn, 0.0f, 1.0f);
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
    if (soundOnClick) soundOnClick->Play();
    // A handler may hide or destroy this button; run a copy of the bindings.
    const auto bindings = onClick_;
    for (auto& b : bindings) {
        if (b.fn) b.fn();
    }
    return std::nullopt;
}

namespace {

// What the interface font can show: printable ASCII and Latin-1. Control characters and anything
// beyond are dropped rather than drawn as blanks.
bool Typable(char32_t c) { return (c >= 32 && c < 127) || (c >= 160 && c <= 255); }

// The next code point of `s` at `i` (advancing `i`); U+FFFD for a broken sequence.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    char32_t c = b & (0x3F >> extra);
    for (; extra > 0; --extra) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return c;
}

std::size_t CodePoints(std::string_view s) {
    std::size_t n = 0;
    for (char ch : s) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

void AppendCodePoint(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else {
        // Typable() keeps everything below U+0100: two bytes at most.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Fields that have the keyboard, in every scene: a press that hits none needs to look for one to
// end only while there is one.
std::atomic<int> gFocusedFields{0};
}  // namespace

InputField::~InputField() {
    if (focused_) gFocusedFields.fetch_sub(1, std::memory_order_relaxed);
}

bool InputField::AnyFocused() noexcept {
    return gFocusedFields.load(std::memory_order_relaxed) > 0;
}

void InputField::ActivateInputField() {
    if (!interactable || !gameObject().activeInHierarchy()) return;
    for (InputField* other : engine().FindObjectsOfType<InputField>())
        if (other != this) other->DeactivateInputField();
    if (!focused_) gFocusedFields.fetch_add(1, std::memory_order_relaxed);
    focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    gFocusedFields.fetch_sub(1, std::memory_order_relaxed);
    if (onEndEdit) onEndEdit(text);
}

void InputField::Type(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = NextCodePoint(utf8, i);
        if (!Typable(c)) continue;
        if (characterLimit > 0 && CodePoints(text) >= characterLimit) return;
        AppendCodePoint(c, text);
    }
}

void InputField::Update() {
    if (!focused_) return;
    const Input& input = engine().input();
    if (!input.inputString().empty()) Type(input.inputString());
    if (input.GetKeyDown(Key::Backspace) && !text.empty()) {
        // Back over the continuation bytes to the start of the last character.
        std::size_t cut = text.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text.erase(cut);
    }
    if (input.GetKeyDown(Key::Enter)) DeactivateInputField();
}

bool EventSystem::FocusFieldAt(glm::vec2 point) {
    // The live widgets, in the scene's order, rather than a look through every object: a run's
    // strokes are presses too.
    InputField* hit = nullptr;
    for (Widget* w : engine().Live<Widget>()) {
        auto* f = dynamic_cast<InputField*>(w);
        if (f && !f->gameObject().destroyPending() && f->isActiveAndEnabled() && f->interactable &&
            f->Contains(point))
            hit = f;
    }
    if (hit) {
        hit->ActivateInputField();
        return true;
    }
    // A click anywhere else ends the editing, if a field has the keyboard.
    if (!InputField::AnyFocused()) return false;
    engine().FindObjectsOfType(fields_);
    for (InputField* f : fields_) f->DeactivateInputField();
    return false;
}

namespace {

// How opaque a widget is drawn: its own opacity and every enclosing widget's.
float DrawnOpacity(const Widget& w) {
    float opacity = w.opacity;
    for (const GameObject* p = w.gameObject().parent(); p; p = p->parent())
        if (const auto* parent = p->GetComponent<Widget>()) opacity *= parent->opacity;
    return opacity;
}

}  // namespace

bool EventSystem::Covered(glm::vec2 point) const {
    for (Widget* w : engine().Live<Widget>()) {
        if (w->gameObject().destroyPending() || !w->Contains(point)) continue;
        if (dynamic_cast<Button*>(w)) return true;
        // A picture seen over the scene (a panel's backdrop) covers it; a clear one does not.
        if (dynamic_cast<Image*>(w) && w->color.a * DrawnOpacity(*w) > 0.0f) return true;
    }
    return false;
}

void EventSystem::PressSceneObject(glm::vec2 point) {
    GameObject* picked = PickObject(engine(), point);
    if (!picked) return;
    // A handler may add or remove components: go through a copy of the list.
    const ObjectRef ref = picked->ref();
    pressedComponents_.clear();
    for (const auto& c : picked->components()) pressedComponents_.push_back(c.get());
    for (Component* c : pressedComponents_) {
        if (!ref) return;
        if (c->isActiveAndEnabled()) c->OnMouseDown();
    }
}

namespace {

bool TakesPointer(const Widget& w) {
    if (const auto* b = dynamic_cast<const Button*>(&w)) {
        // A see-through greyed button is nothing to the eye, and nothing to the pointer.
        return b->interactable || (b->color.a > 0 && w.drawnOpacity() > 0);
    }
    const bool plain = !dynamic_cast<const Text*>(&w) && !dynamic_cast<const Image*>(&w) &&
                       !dynamic_cast<const InputField*>(&w);
    return plain && w.color.a > 0 && w.drawnOpacity() > 0;
}

}  // namespace

Widget* PointerTargetAt(const Engine& engine, glm::vec2 point) {
    // Drawn in layer order, creation order within a layer: the last of the highest layer is on
    // top.
    Widget* top = nullptr;
    int topLayer = 0;
    for (Widget* w : engine.Live<Widget>()) {
        if (w->gameObject().destroyPending() || !w->isActiveAndEnabled() || !TakesPointer(*w) ||
            !w->Contains(point))
            continue;
        const int layer = w->drawLayer();
        if (!top || layer >= topLayer) {
            top = w;
            topLayer = layer;
        }
    }
    return top;
}

void EventSystem::Update() {
    const Input& input = engine().input();
    if (input.GetMouseButtonDown(0)) {
        const bool onField = FocusFieldAt(input.mousePosition());
        pressed_ = nullptr;
        auto* best = dynamic_cast<Button*>(PointerTargetAt(engine(), input.mousePosition()));
        if (best && best->interactable) {
            pressed_ = best;
            pressedRef_ = best->gameObject().ref();
            best->pressed = true;
        } else if (!onField && !Covered(input.mousePosition())) {
            PressSceneObject(input.mousePosition());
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

std::string WrapText(std::string_view text, std::size_t width) {
    std::string out, line;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\n')) ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\n') ++i;
        if (start == i) break;
        const std::string_view word = text.substr(start, i - start);
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
    return out + line;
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
