#pragma once
// Small builders for interface widgets, in reference units of the 576 x 1024 screen (origin
// bottom left, y up; a widget's position is its centre relative to its parent widget).
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <initializer_list>
#include <string>

#include "platform/engine.hpp"
#include "platform/ui.hpp"

namespace dl::scenes::ui {

template <class W>
W& Make(Engine& e, GameObject& parent, const std::string& name, glm::vec2 at, glm::vec2 size,
        bool shown = true) {
    auto& o = e.CreateObject(name, &parent);
    o.transform().SetLocalPosition({at.x, at.y, 0.0f});
    auto& w = o.AddComponent<W>();
    w.size = size;
    o.SetActive(shown);
    return w;
}

Text& MakeText(Engine& e, GameObject& parent, const std::string& name, glm::vec2 at, float fontSize,
               const std::string& text = "", TextAlign align = TextAlign::Center,
               float width = 400.0f);
Image& MakeImage(Engine& e, GameObject& parent, const std::string& name, const std::string& sprite,
                 glm::vec2 at, glm::vec2 size, glm::vec4 color = glm::vec4(1.0f));
// A panel: a plain widget drawn as a rounded box; hidden until something shows it.
GameObject& MakePanel(Engine& e, GameObject& parent, const std::string& name, glm::vec2 at,
                      glm::vec2 size, glm::vec4 color, int layer, bool shown = false);
Button& MakeButton(Engine& e, GameObject& parent, const std::string& name, const std::string& label,
                   glm::vec2 at, glm::vec2 size = {220.0f, 70.0f}, int layer = 6);

// An icon before the button's label (a cross before "Close"), and a coin or a gem after a price;
// the label stays as it is.
void IconBefore(Button& button, const char* icon);
void PriceIn(Button& button, const char* currency);

// The panel pops in by scale and leaves the same way reversed, in real time.
void PopIn(GameObject& panel, float seconds);

// Breaks `text` into lines of at most `width` characters at spaces.
[[nodiscard]] std::string WrapWords(const std::string& text, std::size_t width);

}  // namespace dl::scenes::ui
