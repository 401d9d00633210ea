/*
 * Shows one line of text on a panel that is built hidden and reused. Show sets the text, switches
 * the panel on and starts its time; Tick must run regularly to switch it off again. The panel's
 * active flag is the only record of whether a notice is up, and once the panel object is gone
 * every call does nothing.
 */
#include "platform/services/notice.hpp"

#include "platform/engine.hpp"
#include "platform/ui.hpp"

namespace dl::services {

ScreenNotice::ScreenNotice(Engine& engine, GameObject& canvas, float seconds, int layer)
    : engine_(engine), seconds_(seconds) {
    auto& panel = engine.CreateObject("Notice", &canvas);
    panel.transform().SetLocalPosition({288.0f, 190.0f, 0.0f});
    auto& back = panel.AddComponent<Image>();
    back.size = {540.0f, 84.0f};
    back.sprite = "rounded";
    back.color = {0.0f, 0.0f, 0.0f, 0.82f};
    back.layer = layer;
    auto& line = engine.CreateObject("NoticeText", &panel).AddComponent<Text>();
    line.size = {520.0f, 60.0f};
    line.fontSize = 24.0f;
    line.layer = layer + 1;
    text_ = &line;
    panel.SetActive(false);
    panel_ = panel.ref();
}

void ScreenNotice::Show(std::string_view text) {
    GameObject* panel = panel_.get();
    if (!panel) return;
    text_->SetText(text);
    panel->SetActive(true);
    // A newer notice starts the full time again: with 2.5 seconds, one at 10 and another at 11
    // stay up until 13.5.
    hideAt_ = engine_.time().realtimeSinceStartup() + seconds_;
    engine_.trace().Event("notice", {{"text", text}});
}

void ScreenNotice::Tick() {
    GameObject* panel = panel_.get();
    if (panel && panel->activeSelf() && engine_.time().realtimeSinceStartup() >= hideAt_ - 1e-9)
        panel->SetActive(false);
}

void ScreenNotice::Hide() {
    if (GameObject* panel = panel_.get()) panel->SetActive(false);
}

std::string ScreenNotice::shown() const {
    GameObject* panel = panel_.get();
    return panel && panel->activeSelf() ? text_->text() : std::string();
}

}  // namespace dl::services
