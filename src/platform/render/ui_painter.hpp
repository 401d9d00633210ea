#pragma once
// Turns the scene's live widgets into one interface batch: panels, images with their fill, buttons
// with pressed and disabled looks, input fields and texts. A widget inside another widget is never
// drawn under it: it takes at least the layer of the widgets it sits in. Glyph quads are laid out
// again only when a text's revision (or its font size, alignment or box) changes; moving a widget
// just moves them.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/flourish.hpp"
#include "platform/game_object.hpp"
#include "platform/render/font.hpp"
#include "platform/render/ui_geometry.hpp"
#include "platform/ui.hpp"

namespace dl {
class Engine;
}

namespace dl::render {

class UiPainter {
  public:
    // Without an atlas texts are skipped and everything else is drawn. Images name the plain
    // shapes or the sprites `sprites` knows (may be null).
    explicit UiPainter(const FontAtlas* atlas, SpriteBuilder sprites = nullptr)
        : atlas_(atlas), sprites_(sprites) {}

    void Paint(const Engine& engine, UiBatch& batch);

    // The live widgets in the order Paint draws them (each over those before it), with the layer
    // each is drawn at. Valid until the next call or Paint.
    const std::vector<std::pair<int, Widget*>>& DrawOrder(const Engine& engine);

    // How many times glyph quads were laid out since start-up (the cost the cache saves).
    [[nodiscard]] long layouts() const noexcept { return layouts_; }

    // The looks, exposed for tests: a button's body colour when pressed or disabled.
    [[nodiscard]] static glm::vec4 ButtonColor(const Button& button) noexcept;
    // The layer a widget is drawn at: its own, raised to that of any widget it sits in.
    [[nodiscard]] static int EffectiveLayer(const Widget& widget);
    // How opaque a widget is drawn: its own opacity times that of every widget it sits in.
    [[nodiscard]] static float EffectiveOpacity(const Widget& widget);
    // The size a button's label is drawn at.
    [[nodiscard]] static float LabelSize(const Button& button) noexcept;
    // The side of the square a button's icon is drawn in: most of the button in place of the
    // label, about the label's height beside it.
    [[nodiscard]] static float IconSize(const Button& button) noexcept;

  private:
    struct CachedText {
        ObjectRef owner;
        unsigned revision = 0;
        std::string label;  // buttons and input fields compare their text instead of a revision
        float fontSize = 0;
        TextAlign align = TextAlign::Center;
        glm::vec2 box{0.0f};
        std::vector<GlyphQuad> quads;
        bool seen = false;
    };

    const std::vector<GlyphQuad>& Glyphs(const Widget& w, std::optional<unsigned> revision,
                                         std::string_view text, float fontSize, TextAlign align,
                                         glm::vec2 box);
    void DrawGlyphs(UiBatch& batch, const std::vector<GlyphQuad>& quads, glm::vec2 centre,
                    glm::vec2 scale, glm::vec4 color);
    // A button's label and icon, side by side when it has both.
    void DrawButtonFace(UiBatch& batch, const Button& button, glm::vec2 at, glm::vec2 scale,
                        glm::vec4 body);
    // What a counting text shows now, while its count runs (platform/flourish.hpp).
    std::optional<std::string_view> CountedText(const Text& text);
    // The feedback flourishes over the widgets (platform/flourish.hpp).
    void PaintFlourishes(const Engine& engine, UiBatch& batch);
    void DrawShape(UiBatch& batch, std::string_view sprite, glm::vec2 centre, glm::vec2 size,
                   FillMethod method, float amount, glm::vec4 color);

    const FontAtlas* atlas_;
    SpriteBuilder sprites_;
    std::unordered_map<const Widget*, CachedText> cache_;
    std::vector<std::pair<int, Widget*>> widgets_;
    std::string fieldText_;
    std::vector<GlyphQuad> scratch_;  // a banner's glyphs, laid out while it shows
    // This frame's pops and blinks: a text's scale, a widget's opacity.
    std::unordered_map<const GameObject*, float> swell_,
        flicker_;  // what an input field shows, reused every frame
    // This frame's counts, by the text they count on, with their age.
    std::unordered_map<const GameObject*, std::pair<const Flourish*, float>> counts_;
    std::array<char, 24> digits_{};  // a counted number's text
    std::vector<ShapeTriangle> shape_;
    FillClipper clipper_;
    long layouts_ = 0;
};

}  // namespace dl::render
