#pragma once
// Scripts reach the developer aids through their own controls: a click asked for by name waits
// for the next pass of the panels, where the control of that name, if it is shown, reports it as
// though the developer had clicked it. Every click, by hand or by script, is traced as a `dev`
// event, so that a bug report's trace says what the developer did.
#include <string>
#include <string_view>
#include <vector>

#include "platform/dev_gui.hpp"

namespace dl {
class Trace;
}

namespace dl::app {

// The name a control is clicked by: what follows "##" in its text, or else the whole text.
[[nodiscard]] std::string_view ControlName(std::string_view text) noexcept;

// A pass of the panels over `inner` that also answers the clicks in `wanted` (names).
class ClickableGui final : public DevGui {
  public:
    ClickableGui(DevGui& inner, std::vector<std::string>& wanted, Trace& trace)
        : inner_(inner), wanted_(wanted), trace_(trace) {}
    // The clicks that found no control on this pass are dropped, each traced with the reason.
    ~ClickableGui() override;
    ClickableGui(const ClickableGui&) = delete;
    ClickableGui& operator=(const ClickableGui&) = delete;

    [[nodiscard]] glm::vec2 screenSize() const override { return inner_.screenSize(); }
    void BeginArea(glm::vec2 position, glm::vec2 size) override {
        inner_.BeginArea(position, size);
    }
    void EndArea() override { inner_.EndArea(); }
    void BeginHorizontal() override { inner_.BeginHorizontal(); }
    void EndHorizontal() override { inner_.EndHorizontal(); }
    void Label(std::string_view text, float width) override { inner_.Label(text, width); }
    [[nodiscard]] float HorizontalSlider(std::string_view id, float value, float min,
                                         float max) override {
        return inner_.HorizontalSlider(id, value, min, max);
    }
    [[nodiscard]] bool Button(std::string_view text, float width) override;
    [[nodiscard]] bool BeginWindow(std::string_view title, glm::vec2 position,
                                   glm::vec2 size) override {
        return inner_.BeginWindow(title, position, size);
    }
    void EndWindow() override { inner_.EndWindow(); }
    [[nodiscard]] bool Header(std::string_view text, bool openAtFirst) override {
        return inner_.Header(text, openAtFirst);
    }
    [[nodiscard]] bool Checkbox(std::string_view text, bool value) override;
    void Text(std::string_view text) override { inner_.Text(text); }
    void Graph(std::string_view id, std::span<const float> values, float min, float max,
               glm::vec2 size) override {
        inner_.Graph(id, values, min, max, size);
    }

  private:
    // Whether a script asked for this control; the ask is used up.
    bool Take(std::string_view name);

    DevGui& inner_;
    std::vector<std::string>& wanted_;
    Trace& trace_;
};

}  // namespace dl::app
