/*
 * Paints one frame of the interface into a UiBatch. Paint first collects the running flourishes
 * that act on a widget into the swell_, flicker_ and counts_ maps, then walks the active widgets
 * in layer order and draws each from named shapes and laid-out text, and appends the free-standing
 * flourishes last. Text layouts are kept per widget between frames in cache_, and entries that a
 * frame did not use are dropped at its end. The scratch members shape_, scratch_, digits_ and
 * fieldText_ are overwritten by the next use, so their content has to be turned into triangles
 * first.
 */
#include "platform/render/ui_painter.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/engine.hpp"
#include "platform/flourish.hpp"
#include "platform/render/icons.hpp"

namespace dl::render {

namespace {

// The weights add up to 1, so white gives 1 and black 0; green counts most.
float Luma(glm::vec4 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

glm::vec2 Scale2(const Widget& w) {
    const glm::vec3 s = w.transform().lossyScale();
    return {s.x, s.y};
}

}  // namespace

int UiPainter::EffectiveLayer(const Widget& w) { return w.drawLayer(); }

float UiPainter::EffectiveOpacity(const Widget& w) { return w.drawnOpacity(); }

// Without a size of its own a label takes 45% of the button's height, up to 40: a height of 60
// gives 27, a height of 100 gives 40.
float UiPainter::LabelSize(const Button& b) noexcept {
    return b.labelSize > 0 ? b.labelSize : std::min(b.size.y * 0.45f, 40.0f);
}

// Disabled wins over pressed. The grey keeps a trace of the original brightness, from 0.35 for
// black to 0.65 for white.
glm::vec4 UiPainter::ButtonColor(const Button& b) noexcept {
    if (!b.interactable) {
        // Greyed out and see-through, whatever its colour.
        const float grey = 0.35f + 0.3f * Luma(b.color);
        return {grey, grey, grey, b.color.a * 0.55f};
    }
    if (b.pressed) return {glm::vec3(b.color) * 0.72f, b.color.a};
    return b.color;
}

// Returns the widget's laid-out glyphs, doing the layout again only when something it depends on
// has changed. Needs an atlas, so callers check atlas_ first. The reference points into the cache,
// whose entry is kept at the end of Paint because it is marked as seen here.
const std::vector<GlyphQuad>& UiPainter::Glyphs(const Widget& w, std::optional<unsigned> revision,
                                                std::string_view text, float fontSize,
                                                TextAlign align, glm::vec2 box) {
    CachedText& c = cache_[&w];
    c.seen = true;
    // The cache is keyed by address, and a new widget can get the address of a destroyed one.
    // Comparing the owner as well keeps it from showing the old widget's text.
    const ObjectRef owner = w.gameObject().ref();
    // A Text says when it changed; other widgets' strings are compared.
    const bool changed = revision ? c.revision != *revision : c.label != text;
    const bool stale =
        c.owner != owner || changed || c.fontSize != fontSize || c.align != align || c.box != box;
    if (stale) {
        c.owner = owner;
        if (revision) {
            c.revision = *revision;
        } else {
            c.label.assign(text);
        }
        c.fontSize = fontSize;
        c.align = align;
        c.box = box;
        LayoutText(*atlas_, text, fontSize, align, box, c.quads);
        // Counts real layouts only; a cache hit leaves it alone.
        ++layouts_;
    }
    return c.quads;
}

// Quads are in the widget's own units around its centre, and the scale is applied only here. A
// widget can therefore swell without its cached layout becoming stale.
void UiPainter::DrawGlyphs(UiBatch& batch, const std::vector<GlyphQuad>& quads, glm::vec2 centre,
                           glm::vec2 scale, glm::vec4 color) {
    for (const GlyphQuad& q : quads) {
        batch.AddTexturedRect(centre + q.min * scale, centre + q.max * scale, q.uvMin, q.uvMax,
                              color);
    }
}

// Unlike glyphs, shapes get their final size directly, so callers multiply any scale in
// beforehand.
void UiPainter::DrawShape(UiBatch& batch, std::string_view sprite, glm::vec2 centre, glm::vec2 size,
                          FillMethod method, float amount, glm::vec4 color) {
    BuildSprite(sprite, size, sprites_, shape_);
    clipper_.Add(batch, shape_, centre, size, method, amount, color);
}

// The list is a member refilled by each call. The sort has to be stable: otherwise widgets of
// equal layer could change places.
const std::vector<std::pair<int, Widget*>>& UiPainter::DrawOrder(const Engine& engine) {
    widgets_.clear();
    for (Widget* w : engine.Live<Widget>()) {
        if (w->isActiveAndEnabled()) widgets_.push_back({EffectiveLayer(*w), w});
    }
    // Higher layers over lower ones; creation order within a layer.
    std::stable_sort(widgets_.begin(), widgets_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return widgets_;
}

namespace {

// A fixed pseudo-random number from 0 to 1 for an index. Particles get the same values each frame,
// so they follow steady paths without any stored state. The unsigned arithmetic wraps by design.
float Hash(int i) {
    unsigned x = static_cast<unsigned>(i) * 2654435761u + 0x9e3779b9u;
    x ^= x >> 15;
    x *= 0x2c1b3c6du;
    x ^= x >> 12;
    return static_cast<float>(x & 0xffffu) / 65535.0f;
}

// Rises fast past its size and settles back: 0 at the ends, about 1 at a quarter.
float Swell(float life) { return std::sin(std::min(life * 1.6f, 1.0f) * 3.14159f) * (1.0f - life); }

}  // namespace

// Draws the flourishes that have a place of their own, computing everything from their age. The
// kinds that act on a widget are skipped here, since Paint has already applied them.
void UiPainter::PaintFlourishes(const Engine& engine, UiBatch& batch) {
    const Time& time = const_cast<Engine&>(engine).time();
    for (const Flourishes* list : engine.Live<Flourishes>()) {
        for (const auto& [f, age] : list->Showing(time)) {
            const float life = std::clamp(age / f->seconds, 0.0f, 1.0f);
            const glm::vec4 c = f->color;
            switch (f->kind) {
                case FlourishKind::Banner: {
                    // In, held, out: a quarter second's fade at either end.
                    const float fade = std::min({1.0f, age / 0.25f, (f->seconds - age) / 0.25f});
                    // The swell plays within the first quarter of the banner's life and peaks at
                    // about 1 + 0.25 * 0.71 = 1.18. Offsets and sizes below are all multiplied by
                    // grow, so the parts keep their places relative to each other.
                    const float grow =
                        list->reducedMotion ? 1.0f : 1.0f + 0.25f * Swell(std::min(life * 4, 1.0f));
                    DrawShape(batch, "rounded", f->at, glm::vec2(520, 130) * grow, FillMethod::None,
                              1, {0.07f, 0.09f, 0.2f, 0.92f * fade});
                    DrawShape(batch, "rounded", f->at + glm::vec2(0, 58) * grow,
                              glm::vec2(520, 10) * grow, FillMethod::None, 1,
                              {c.r, c.g, c.b, fade});
                    // Leaves the switch, not the loop: without an atlas the banner is an empty
                    // panel.
                    if (!atlas_) break;
                    LayoutText(*atlas_, f->title.view(), 46, TextAlign::Center, {500, 60},
                               scratch_);
                    DrawGlyphs(batch, scratch_, f->at + glm::vec2(0, 20) * grow, glm::vec2(grow),
                               {c.r, c.g, c.b, fade});
                    // Uses the same scratch_ as the title, so the title has to be drawn before
                    // this layout.
                    LayoutText(*atlas_, f->line.view(), 30, TextAlign::Center, {500, 40}, scratch_);
                    DrawGlyphs(batch, scratch_, f->at + glm::vec2(0, -30) * grow, glm::vec2(grow),
                               {1, 1, 1, fade});
                    break;
                }
                case FlourishKind::Sparkle:
                case FlourishKind::Burst: {
                    const bool ring = f->kind == FlourishKind::Burst;
                    const int n = ring ? 24 : 8;
                    for (int i = 0; i < n; ++i) {
                        // Each star has its own slot and moves by up to half of it: with 8 stars a
                        // slot is 45 degrees and the shift at most 22.5, so stars do not pass each
                        // other.
                        const float a = 6.2831853f * (static_cast<float>(i) + Hash(i) * 0.5f) /
                                        static_cast<float>(n);
                        // Burst stars fly out together to 260 units; sparkle stars stop between 60
                        // and 100. The index shifted by 7 gives a star a reach from another hash
                        // value than its angle.
                        const float reach = (ring ? 260.0f : 60.0f + 40.0f * Hash(i + 7)) * life;
                        const glm::vec2 p = f->at + glm::vec2(std::cos(a), std::sin(a)) * reach;
                        const float size = (ring ? 26.0f : 18.0f) * (1.0f - life * 0.7f);
                        DrawShape(batch, "star", p, glm::vec2(size), FillMethod::None, 1,
                                  {c.r, c.g, c.b, c.a * (1.0f - life)});
                    }
                    if (ring) {
                        // Grows from 80 to 500 across, so its edge ends at a radius of 250, close
                        // to the stars at 260.
                        DrawShape(batch, "ring", f->at, glm::vec2(80 + 420 * life),
                                  FillMethod::None, 1, {c.r, c.g, c.b, 0.6f * (1.0f - life)});
                    }
                    break;
                }
                case FlourishKind::Confetti: {
                    static constexpr glm::vec3 kBits[] = {{1.0f, 0.8f, 0.1f},
                                                          {0.2f, 0.8f, 1.0f},
                                                          {1.0f, 0.3f, 0.5f},
                                                          {0.4f, 1.0f, 0.4f}};
                    for (int i = 0; i < 36; ++i) {
                        // Three hash values per bit, at i * 3, + 1 and + 2, give its column, speed
                        // and starting height without any index being used twice.
                        const float x = (Hash(i * 3) - 0.5f) * 520.0f;
                        // Depends on age in seconds, not on life: bits fall at 180 to 440 units
                        // per second however long the flourish lasts.
                        const float fall = (180.0f + 260.0f * Hash(i * 3 + 1)) * age;
                        const glm::vec2 p =
                            f->at + glm::vec2(x + 24.0f * std::sin(age * 6 + static_cast<float>(i)),
                                              260.0f * Hash(i * 3 + 2) - fall);
                        DrawShape(batch, "rect", p, {12, 18}, FillMethod::None, 1,
                                  {kBits[i % 4], 1.0f - life});
                    }
                    break;
                }
                case FlourishKind::Flash:
                    // Covers 576 by 1024 reference units from the origin. The squared factor makes
                    // the flash drop quickly: halfway through, a quarter is left.
                    DrawShape(batch, "rect", {288, 512}, {576, 1024}, FillMethod::None, 1,
                              {c.r, c.g, c.b, c.a * (1.0f - life) * (1.0f - life)});
                    break;
                case FlourishKind::Pop:
                case FlourishKind::Blink:
                case FlourishKind::Count:
                    break;  // applied to their widgets as those are drawn
            }
        }
    }
}

// The text to show while a number counts up or down, or nothing when the widget should be drawn as
// usual. Reads counts_, so Paint has to fill that first. The view may point into digits_ and holds
// only until the next call.
std::optional<std::string_view> UiPainter::CountedText(const Text& text) {
    const auto it = counts_.find(&text.gameObject());
    if (it == counts_.end()) return std::nullopt;
    const Flourish& f = *it->second.first;
    // A text changed past the count (not to its number) shows as it is.
    if (Flourishes::Number(text.text()) != f.to) return std::nullopt;
    const std::int64_t n = Flourishes::Counted(f.from, f.to, it->second.second, f.seconds);
    // At either end the written text is used instead of bare digits: the widget's own at the
    // target, the flourish's title at the start. If both numbers are equal, the widget's own wins.
    if (n == f.to) return text.text();
    if (n == f.from) return f.title.view();
    const char* end = std::to_chars(digits_.data(), digits_.data() + digits_.size(), n).ptr;
    return std::string_view(digits_.data(), static_cast<std::size_t>(end - digits_.data()));
}

// An icon that replaces the label takes 62% of the shorter side; beside a label it is slightly
// larger than the letters: a label size of 40 gives 46.
float UiPainter::IconSize(const Button& b) noexcept {
    if (b.iconPlace == IconPlace::Instead) return std::min(b.size.x, b.size.y) * 0.62f;
    return LabelSize(b) * 1.15f;
}

void UiPainter::DrawButtonFace(UiBatch& batch, const Button& b, glm::vec2 at, glm::vec2 scale,
                               glm::vec4 body) {
    // Chosen from the button's own colour, not from the body passed in, so the ink does not flip
    // when the button is pressed or disabled. A gold of (1, 0.82, 0.25) has a luma of about 0.81
    // and gets dark ink. The body's alpha makes the ink fade with it.
    const glm::vec4 ink =
        Luma(b.color) > 0.6f ? glm::vec4(0.1f, 0.1f, 0.12f, body.a) : glm::vec4(1, 1, 1, body.a);
    const bool withIcon = !b.icon.empty();
    const bool withLabel =
        atlas_ && !b.label.empty() && !(withIcon && b.iconPlace == IconPlace::Instead);
    const std::vector<GlyphQuad>* glyphs = nullptr;
    float labelLeft = 0.0f, labelRight = 0.0f;
    if (withLabel) {
        glyphs = &Glyphs(b, std::nullopt, b.label, LabelSize(b), TextAlign::Center, b.size);
        if (!glyphs->empty()) {
            // Starts from a real glyph, since starting from 0 would stretch the extent of a label
            // lying wholly to one side.
            labelLeft = glyphs->front().min.x;
            labelRight = glyphs->front().max.x;
        }
        for (const GlyphQuad& q : *glyphs) {
            labelLeft = std::min(labelLeft, q.min.x);
            labelRight = std::max(labelRight, q.max.x);
        }
    }
    const float labelWidth = labelRight - labelLeft;
    // Icon and label side by side, the pair centred on the button.
    const float icon = withIcon ? IconSize(b) : 0.0f;
    const float gap = withIcon && withLabel ? icon * 0.35f : 0.0f;
    // With an icon of 30 before a label 80 wide, the gap is 10.5 and the total 120.5. The icon's
    // centre goes to -60.25 + 15 = -45.25 and the label's to 60.25 - 40 = 20.25, so the pair spans
    // -60.25 to 60.25.
    const float total = icon + gap + labelWidth;
    float iconX = 0.0f, labelShift = 0.0f;
    if (withIcon && withLabel) {
        const bool before = b.iconPlace == IconPlace::Before;
        iconX = before ? -total / 2 + icon / 2 : total / 2 - icon / 2;
        labelShift = before ? total / 2 - labelWidth / 2 : -total / 2 + labelWidth / 2;
        // The glyphs are laid out centred: move their middle to where the label goes.
        labelShift -= (labelLeft + labelRight) / 2;
    }
    if (glyphs) DrawGlyphs(batch, *glyphs, at + glm::vec2(labelShift * scale.x, 0), scale, ink);
    if (withIcon) {
        const glm::vec2 place = at + glm::vec2(iconX * scale.x, 0);
        if (IsInkIcon(b.icon)) {
            DrawShape(batch, b.icon, place, glm::vec2(icon) * scale, FillMethod::None, 1, ink);
        } else {
            // A coloured picture (a coin on a gold button) keeps its colours, set off by a rim of
            // the ink.
            DrawShape(batch, "circle", place, glm::vec2(icon * 1.14f) * scale, FillMethod::None, 1,
                      ink);
            // White as the factor leaves the picture's own tints unchanged; only the alpha follows
            // the body.
            DrawShape(batch, b.icon, place, glm::vec2(icon) * scale, FillMethod::None, 1,
                      {1, 1, 1, body.a});
        }
    }
}

void UiPainter::Paint(const Engine& engine, UiBatch& batch) {
    // Has to come before any shape, because the batch copies this coordinate into each untextured
    // vertex.
    if (atlas_) batch.whiteUv = atlas_->whiteUv();
    for (auto& [w, c] : cache_) c.seen = false;
    swell_.clear();
    flicker_.clear();
    counts_.clear();
    const Time& time = const_cast<Engine&>(engine).time();
    for (const Flourishes* list : engine.Live<Flourishes>()) {
        for (const auto& [f, age] : list->Showing(time)) {
            const GameObject* target = f->target.get();
            // A flourish without a living target has nothing to act on here.
            if (!target) continue;
            if (f->kind == FlourishKind::Pop) {
                // The swell peaks near 0.71, so the widget grows to about 1.32 times its scale. If
                // several pops share a target, the last one listed counts.
                swell_[target] = 1.0f + 0.45f * Swell(std::clamp(age / f->seconds, 0.0f, 1.0f));
            } else if (f->kind == FlourishKind::Blink) {
                // Four times a second, dimmed and back.
                flicker_[target] = std::fmod(age * 4.0f, 1.0f) < 0.5f ? 0.3f : 1.0f;
            } else if (f->kind == FlourishKind::Count) {
                counts_[target] = {f, age};
            }
        }
    }

    for (const auto& entry : DrawOrder(engine)) {
        Widget* w = entry.second;
        float opacity = EffectiveOpacity(*w);
        if (!flicker_.empty()) {
            // Blinking passes down from ancestors, so a blinking panel dims what lies in it too.
            // Nested blinks multiply: 0.3 * 0.3 = 0.09.
            for (const GameObject* o = &w->gameObject(); o; o = o->parent()) {
                if (auto it = flicker_.find(o); it != flicker_.end()) opacity *= it->second;
            }
        }
        // A skipped widget does not touch its cached layout, so that is dropped below and made
        // again when the widget reappears.
        if (opacity <= 0) continue;
        glm::vec2 scale = Scale2(*w);
        if (auto it = swell_.find(&w->gameObject()); it != swell_.end()) scale *= it->second;
        const glm::vec2 centre = w->ScreenCentre(), size = w->ScreenSize();
        const glm::vec4 color{glm::vec3(w->color), w->color.a * opacity};
        if (auto* text = dynamic_cast<Text*>(w)) {
            if (!atlas_ || text->text().empty() || color.a <= 0) continue;
            if (const auto counted = CountedText(*text)) {
                // The digits change from frame to frame, so this layout bypasses the cache. The
                // widget's cached entry goes unused meanwhile and is rebuilt after the count.
                LayoutText(*atlas_, *counted, text->fontSize, text->align, w->size, scratch_);
                DrawGlyphs(batch, scratch_, centre, scale, color);
                continue;
            }
            DrawGlyphs(
                batch,
                Glyphs(*w, text->revision(), text->text(), text->fontSize, text->align, w->size),
                centre, scale, color);
        } else if (auto* image = dynamic_cast<Image*>(w)) {
            if (color.a <= 0) continue;
            DrawShape(batch, image->sprite, centre, size, image->fillMethod, image->fillAmount,
                      color);
        } else if (auto* button = dynamic_cast<Button*>(w)) {
            glm::vec4 body = ButtonColor(*button);
            body.a *= opacity;
            // Pressed buttons sink a little, as if pushed into the screen.
            const glm::vec2 at =
                centre +
                (button->pressed && button->interactable ? glm::vec2(0, -3) : glm::vec2(0));
            const glm::vec2 drawn = button->pressed && button->interactable ? size * 0.97f : size;
            // Only a raised button casts a shadow, four units below it. It goes in before the
            // body, which covers all but its lower rim.
            if (button->interactable && !button->pressed) {
                DrawShape(batch, "rounded", centre + glm::vec2(0, -4), size, FillMethod::None, 1,
                          {0, 0, 0, 0.25f * body.a});
            }
            DrawShape(batch, "rounded", at, drawn, FillMethod::None, 1, body);
            DrawButtonFace(batch, *button, at, scale, body);
        } else if (auto* field = dynamic_cast<InputField*>(w)) {
            DrawShape(batch, "rounded", centre, size, FillMethod::None, 1,
                      {0.2f, 0.2f, 0.25f, color.a});
            // Six units smaller than the dark shape beneath, which leaves a border of three on
            // each side.
            DrawShape(batch, "rounded", centre, size - glm::vec2(6), FillMethod::None, 1, color);
            // The field with the keyboard shows a caret after its text; an empty one without it
            // shows its placeholder, greyed.
            const bool hint = field->text.empty() && !field->isFocused();
            fieldText_.assign(hint ? field->placeholder : field->text);
            // The caret is part of the laid-out string, so gaining or losing the keyboard changes
            // the compared text and triggers a new layout.
            if (field->isFocused()) fieldText_ += '|';
            if (atlas_ && !fieldText_.empty()) {
                const float fontSize =
                    field->textSize > 0 ? field->textSize : std::min(w->size.y * 0.5f, 36.0f);
                // The box is 24 narrower but still centred, which keeps 12 units free on either
                // side.
                const glm::vec2 box = w->size - glm::vec2(24, 0);
                const float ink = hint ? 0.45f : 0.1f;
                DrawGlyphs(batch,
                           Glyphs(*w, std::nullopt, fieldText_, fontSize, TextAlign::Left, box),
                           centre, scale, {ink, ink, ink + 0.02f, color.a});
            }
        } else if (color.a > 0) {
            // A plain widget is a panel.
            DrawShape(batch, "rounded", centre, size, FillMethod::None, 1, color);
        }
    }

    PaintFlourishes(engine, batch);

    // Erasing the unseen entries keeps the cache from growing as widgets come and go. erase()
    // returns the next entry, because the erased iterator can no longer be advanced.
    for (auto it = cache_.begin(); it != cache_.end();) {
        it = it->second.seen ? std::next(it) : cache_.erase(it);
    }
}

}  // namespace dl::render
