/*
 * Builds texts, images, panels and buttons on top of the header's Make, which creates the object
 * under its parent, places it, sizes it and sets whether it is shown; each builder then fills in
 * its widget's own fields. The icon and pop-in helpers work on a button or panel that has already
 * been built.
 */
#include "scenes/ui_builders.hpp"

#include "menus/elements_animation.hpp"
#include "platform/tween.hpp"

namespace dl::scenes::ui {

Text& MakeText(Engine& e, GameObject& parent, const std::string& name, glm::vec2 at, float fontSize,
               const std::string& text, TextAlign align, float width) {
    // The box height follows the font size, so a size of 30 gives a box 39 high.
    auto& t = Make<Text>(e, parent, name, at, {width, fontSize * 1.3f});
    t.fontSize = fontSize;
    t.align = align;
    t.SetText(text);
    return t;
}

Image& MakeImage(Engine& e, GameObject& parent, const std::string& name, const std::string& sprite,
                 glm::vec2 at, glm::vec2 size, glm::vec4 color) {
    auto& i = Make<Image>(e, parent, name, at, size);
    i.sprite = sprite;
    i.color = color;
    return i;
}

GameObject& MakePanel(Engine& e, GameObject& parent, const std::string& name, glm::vec2 at,
                      glm::vec2 size, glm::vec4 color, int layer, bool shown) {
    auto& w = Make<Widget>(e, parent, name, at, size, shown);
    w.color = color;
    w.layer = layer;
    return w.gameObject();
}

Button& MakeButton(Engine& e, GameObject& parent, const std::string& name, const std::string& label,
                   glm::vec2 at, glm::vec2 size, int layer) {
    auto& b = Make<Button>(e, parent, name, at, size);
    b.label = label;
    b.layer = layer;
    return b;
}

void PopIn(GameObject& panel, float seconds) {
    auto& tween = panel.AddComponent<Tween>();
    tween.kind = TweenKind::Scale;
    // Depth stays at 1 throughout; only width and height grow from nothing.
    tween.from = {0.0f, 0.0f, 1.0f};
    tween.to = {1.0f, 1.0f, 1.0f};
    tween.duration = seconds;
    // OutBack overshoots full size a little before settling on it.
    tween.ease = Ease::OutBack;
    auto& anim = panel.AddComponent<ElementsAnimation>();
    anim.tweenSelection = ElementsAnimation::Tweens::Scale;
    anim.tweens.push_back(panel.ref());
    // One delay for the one entry in tweens, zero so it starts at once.
    anim.animationDelays.push_back(0.0f);
}

void IconBefore(Button& button, const char* icon) {
    button.icon = icon;
    button.iconPlace = IconPlace::Before;
}

// Shares the icon field with IconBefore, so a button keeps only the later call's icon and place.
void PriceIn(Button& button, const char* currency) {
    button.icon = currency;
    button.iconPlace = IconPlace::After;
}

std::string WrapWords(const std::string& text, std::size_t width) { return WrapText(text, width); }

}  // namespace dl::scenes::ui
