/*
 * Draws the five buttons of a watched run and tells which one a point falls on. Make builds the
 * objects, Update recolours them as the speed or skip changes, and At works from the layout
 * constants alone, without touching the objects. The slot number, counted from the left, ties the
 * labels, the keys and the Press values together, so their orders must change together.
 */
#include "app/watch_bar.hpp"

#include <string>

#include "platform/engine.hpp"
#include "platform/ui.hpp"

namespace dl::app {

namespace {

constexpr float kSlot = 576.0f / 5.0f;
// Each slot is 115.2 wide and its key 103.2 by 66, which leaves gaps of 12 between keys and above
// and below them.
constexpr glm::vec2 kKey{kSlot - 12.0f, WatchBar::kHeight - 24.0f};
const glm::vec4 kStrip{0.06f, 0.08f, 0.18f, 0.94f};
const glm::vec4 kKeyColour{0.16f, 0.2f, 0.38f, 1.0f};
const glm::vec4 kChosen{1.0f, 0.88f, 0.45f, 1.0f};
constexpr const char* kLabels[] = {"1x", "2x", "4x", "To crash", "Back"};

// The position is local, so a child's is measured from its parent.
template <class W>
W& Add(Engine& e, GameObject* parent, const std::string& name, glm::vec2 at, glm::vec2 size) {
    auto& o = e.CreateObject(name, parent);
    o.transform().SetLocalPosition({at.x, at.y, 0.0f});
    auto& w = o.AddComponent<W>();
    w.size = size;
    w.layer = WatchBar::kLayer;
    return w;
}

}  // namespace

WatchBar::Press WatchBar::At(glm::vec2 point) {
    // The right edge is excluded because x = 576 would already belong to a sixth slot.
    if (point.y < 0.0f || point.y > kHeight || point.x < 0.0f || point.x >= 576.0f)
        return Press::None;
    // For x = 300 the slot is 2 and its centre 288. The point is 12 away, within the half width of
    // 51.6, so with y from 12 to 78 the result is FourTimes.
    const int slot = static_cast<int>(point.x / kSlot);
    const float centre = kSlot * (static_cast<float>(slot) + 0.5f);
    if (std::abs(point.x - centre) > kKey.x / 2 || std::abs(point.y - kHeight / 2) > kKey.y / 2)
        return Press::None;
    // None holds the value 0, so the buttons start at 1.
    return static_cast<Press>(slot + 1);
}

void WatchBar::Make(Engine& e) {
    // Pictures and texts only: nothing here takes a press of the recording's.
    auto& strip = Add<Image>(e, nullptr, "WatchBar", {288.0f, kHeight / 2}, {576.0f, kHeight});
    strip.color = kStrip;
    root_ = strip.gameObject().ref();
    for (int i = 0; i < 5; ++i) {
        // The strip's origin is at x = 288, so subtracting it turns screen positions into local
        // ones, from -230.4 for the first key to 230.4 for the last.
        const glm::vec2 at{kSlot * (static_cast<float>(i) + 0.5f) - 288.0f, 0.0f};
        auto& key =
            Add<Image>(e, &strip.gameObject(), std::string("WatchKey") + kLabels[i], at, kKey);
        key.color = kKeyColour;
        auto& label = Add<Text>(e, &key.gameObject(), std::string("WatchLabel") + kLabels[i],
                                {0.0f, 0.0f}, kKey);
        label.fontSize = 22.0f;
        label.SetText(kLabels[i]);
        keys_[static_cast<std::size_t>(i)] = key.gameObject().ref();
    }
    // No real speed is 0, so the next Update sees a change and marks the new keys.
    shownSpeed_ = 0;
}

void WatchBar::Update(int speed, bool skipping) {
    if (speed == shownSpeed_ && skipping == shownSkip_) return;
    shownSpeed_ = speed;
    shownSkip_ = skipping;
    for (int i = 0; i < 5; ++i) {
        GameObject* key = keys_[static_cast<std::size_t>(i)].get();
        if (!key) continue;
        // The first three keys stand for speeds 1, 2 and 4. During a skip only the fourth is lit,
        // and the last is never lit.
        const bool chosen = i < 3 ? !skipping && speed == (1 << i) : i == 3 && skipping;
        key->GetComponent<Image>()->color = chosen ? kChosen : kKeyColour;
        if (auto* label = key->GetComponentInChildren<Text>())
            label->color = chosen ? glm::vec4(0.06f, 0.08f, 0.18f, 1.0f) : glm::vec4(1.0f);
    }
}

}  // namespace dl::app
