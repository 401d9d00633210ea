#pragma once
// The play scene's HUD widgets for layout and drawing tests: every widget under "UIController",
// shown or not, and their rectangles on the 576 x 1024 reference screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/ui.hpp"

namespace dl::test {

struct Rect {
    float left, bottom, right, top;
};

inline Rect RectOf(const Widget& w) {
    const glm::vec2 c = w.ScreenCentre(), half = w.ScreenSize() * 0.5f;
    return {c.x - half.x, c.y - half.y, c.x + half.x, c.y + half.y};
}

inline bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

inline std::string Describe(const Widget& w) {
    const Rect r = RectOf(w);
    return "\"" + w.gameObject().name() + "\" [" + std::to_string(r.left) + ", " +
           std::to_string(r.right) + "] x [" + std::to_string(r.bottom) + ", " +
           std::to_string(r.top) + "]";
}

inline bool Under(const GameObject& o, const GameObject& ancestor) {
    for (const GameObject* p = o.parent(); p; p = p->parent()) {
        if (p == &ancestor) return true;
    }
    return false;
}

// Every widget of the HUD, shown or not.
inline std::vector<Widget*> HudWidgets(Engine& engine) {
    std::vector<Widget*> out;
    const GameObject* root = engine.Find("UIController");
    if (!root) return out;
    for (Widget* w : engine.FindObjectsOfType<Widget>(true)) {
        if (Under(w->gameObject(), *root)) out.push_back(w);
    }
    return out;
}

// The HUD widget of that name, shown or not (a panel's widgets are hidden until it opens).
template <class W = Widget>
W* HudWidget(Engine& engine, std::string_view name) {
    for (Widget* w : HudWidgets(engine)) {
        if (w->gameObject().name() == name) return dynamic_cast<W*>(w);
    }
    return nullptr;
}

// Closes the advert card if one is up (pause and game over ask for an interstitial; the game is
// suspended under it).
inline void CloseAdvertCard(Engine& engine) {
    Button* close = FindButton(engine, "closeAd");
    if (close && close->gameObject().activeInHierarchy()) {
        EXPECT_FALSE(close->Click());
    }
}

}  // namespace dl::test
