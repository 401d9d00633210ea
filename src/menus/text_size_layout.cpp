#include "menus/text_size_layout.hpp"

#include <algorithm>
#include <cmath>

#include "core/comfort_settings.hpp"
#include "platform/engine.hpp"
#include "platform/tween.hpp"

namespace dl {

namespace {

// Plain widgets are panels, strips and backgrounds: anything that is not a text, picture, button
// or field.
bool IsPlain(const Widget& w) {
    return !dynamic_cast<const Text*>(&w) && !dynamic_cast<const Image*>(&w) &&
           !dynamic_cast<const Button*>(&w) && !dynamic_cast<const InputField*>(&w);
}

bool HoldsWidgets(const GameObject& o) {
    for (const GameObject* c : o.children()) {
        if (c->GetComponent<Widget>() || HoldsWidgets(*c)) return true;
    }
    return false;
}

// The nearest of the screen's corners, edge middles and centre, by thirds; at the bottom, the
// free area's edge (`bottom`).
float Anchor(float v, float extent, float bottom = 0.0f) {
    if (v < extent / 3) return bottom;
    if (v > extent * 2 / 3) return extent;
    return extent / 2;
}

TextAlign Mirrored(TextAlign a) {
    if (a == TextAlign::Left) return TextAlign::Right;
    if (a == TextAlign::Right) return TextAlign::Left;
    return a;
}

// The children's widgets' left and right edges, relative to their parent.
glm::vec2 ChildrenExtent(const GameObject& o) {
    glm::vec2 e{0.0f};
    bool first = true;
    for (const GameObject* c : o.children()) {
        const Widget* w = c->GetComponent<Widget>();
        if (!w) continue;
        const float x = c->transform().localPosition().x;
        const glm::vec2 edges{x - w->size.x / 2, x + w->size.x / 2};
        e = first ? edges : glm::vec2(std::min(e.x, edges.x), std::max(e.y, edges.y));
        first = false;
    }
    return e;
}

std::size_t LongestLine(const std::string& text) {
    std::size_t longest = 0, run = 0;
    for (char c : text) {
        run = c == '\n' ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

}  // namespace

void TextSizeLayout::OnEnable() {
    const Comfort& c = CurrentComfort();
    if (!recorded_ || scale_ != c.textScale() || mirrored_ != (mirrorWithHand && c.leftHanded))
        Apply(c);
    if (ComfortSettings* settings = ComfortSettings::instance) {
        changed_ = settings->changed().Connect([this](ComfortSetting s) {
            if (s == ComfortSetting::TextSize || s == ComfortSetting::LeftHanded)
                Apply(CurrentComfort());
        });
    }
}

void TextSizeLayout::Apply(const Comfort& comfort) {
    Apply(comfort.textScale(), comfort.leftHanded);
}

void TextSizeLayout::Record() {
    recorded_ = true;
    parts_.clear();
    const glm::vec3 at = transform().position();
    origin_ = glm::vec2(at.x, at.y) - shift_;
    const Widget* own = gameObject().GetComponent<Widget>();
    baseSize_ = own ? own->size : kScreen;
    RecordChildren(gameObject(), 1, true, 0.0f);
}

// Where a group's contents grow from: the edge of their extent on the side of the screen the group
// leans to, or its middle.
float TextSizeLayout::ChildPivot(float groupX, glm::vec2 extent) const {
    const float middle = origin_.x + groupX + (extent.x + extent.y) / 2;
    constexpr float kDeadZone = 24.0f;
    if (middle < kScreen.x / 2 - kDeadZone) return extent.x;
    if (middle > kScreen.x / 2 + kDeadZone) return extent.y;
    return 0.0f;
}

void TextSizeLayout::RecordChildren(GameObject& parent, int depth, bool inRow, float pivot) {
    const bool floating = !fullScreen && gameObject().GetComponent<Widget>();
    for (GameObject* c : parent.children()) {
        if (const Part* known = Find(*c)) {
            // Known already; a part added under it later is new.
            if (!known->nestedPanel && !c->children().empty()) {
                const Widget* w = c->GetComponent<Widget>();
                const bool holder = !w || (IsPlain(*w) && w->color.a <= 0.0f);
                RecordChildren(*c, depth + 1, known->row,
                               depth == 1 && holder
                                   ? ChildPivot(known->position.x, ChildrenExtent(*c))
                                   : 0.0f);
            }
            continue;
        }
        Part p;
        p.object = c->ref();
        p.depth = depth;
        p.pivot = pivot;
        p.inRow = floating && inRow;
        const glm::vec3 local = c->transform().localPosition();
        p.position = {local.x, local.y};
        p.rest = p.position;
        if (const Tween* t = FindTween(*c, TweenKind::Position)) {
            p.hasPositionTween = true;
            p.tweenFrom = t->from;
            p.tweenTo = t->to;
            p.rest = {t->to.x, t->to.y};
            p.position = p.rest;
        }
        if (const Widget* nested = c->GetComponent<Widget>(); c->GetComponent<TextSizeLayout>()) {
            p.nestedPanel = true;
            if (nested) {
                p.size = nested->size;
                p.extent = {-nested->size.x / 2, nested->size.x / 2};
            }
            parts_.push_back(std::move(p));
            continue;
        }
        const Widget* w = c->GetComponent<Widget>();
        if (!w && !HoldsWidgets(*c)) continue;  // models and sounds are not the interface's
        if (w) {
            p.size = w->size;
            if (const auto* t = dynamic_cast<const Text*>(w)) {
                p.font = t->fontSize;
                p.align = t->align;
                if (t->text().find('\n') != std::string::npos) {
                    p.wrapChars = LongestLine(t->text());
                    p.unwrapped = t->text();
                    std::ranges::replace(p.unwrapped, '\n', ' ');
                }
            } else if (const auto* b = dynamic_cast<const Button*>(w)) {
                p.font = b->labelSize > 0 ? b->labelSize : std::min(b->size.y * 0.45f, 40.0f);
            } else if (const auto* f = dynamic_cast<const InputField*>(w)) {
                p.font = f->textSize > 0 ? f->textSize : std::min(f->size.y * 0.5f, 36.0f);
            }
        }
        p.group = (!w || IsPlain(*w)) && !c->children().empty();
        p.extent = w ? glm::vec2(-w->size.x / 2, w->size.x / 2) : ChildrenExtent(*c);
        // A group as wide as most of the panel is one of its rows: its parts keep to the panel's
        // sides like the panel's own.
        p.row = p.inRow && p.group && p.extent.y - p.extent.x >= baseSize_.x * 0.7f;
        const bool descend = !c->children().empty();
        const bool row = p.row;
        // A box (a button, a picture, a visible panel) grows about its middle and its contents
        // with it; an invisible holder's contents grow from the side they lean to.
        const bool holder = !w || (IsPlain(*w) && w->color.a <= 0.0f);
        const float pivot =
            depth == 1 && holder ? ChildPivot(p.position.x, ChildrenExtent(*c)) : 0.0f;
        parts_.push_back(std::move(p));
        if (descend) RecordChildren(*c, depth + 1, row, pivot);
    }
}

void TextSizeLayout::Apply(float scale, bool leftHanded) {
    if (!recorded_) {
        Record();
    } else {
        // Parts made since (a boost button, a popup's line) are laid out from the geometry they
        // came with.
        RecordChildren(gameObject(), 1, true, 0.0f);
    }
    scale_ = scale;
    mirrored_ = mirrorWithHand && leftHanded;
    glm::vec2 k{scale};
    Widget* own = gameObject().GetComponent<Widget>();
    if (fullScreen || !own) {
        panelSize_ = fullScreen ? kScreen : baseSize_;
    } else {
        // Taller by the scale, wider as far as the free area lets it.
        const glm::vec2 room = glm::vec2(kScreen.x, kScreen.y - kFreeBottom) - 2.0f * kMargin;
        k = {std::min(scale, std::max(1.0f, room.x / baseSize_.x)),
             std::min(scale, std::max(1.0f, room.y / baseSize_.y))};
        panelSize_ = baseSize_ * k;
        own->size = panelSize_;
    }
    const float maxWidth = (fullScreen || !own ? kScreen.x : panelSize_.x) - 2.0f * kMargin;
    for (Part& p : parts_) {
        GameObject* o = p.object.get();
        if (!o) continue;
        if (!p.nestedPanel) Size(p, scale, p.inRow ? k.x : scale, maxWidth);
        const Widget* w = o->GetComponent<Widget>();
        Rest(p, Place(p, scale, k, w && !p.nestedPanel ? w->size : p.size));
        if (auto* t = o->GetComponent<Text>()) t->align = mirrored_ ? Mirrored(p.align) : p.align;
    }
    if (arrange) arrange(*this, scale);
    if (own && !fullScreen) KeepInsideFreeArea();
}

void TextSizeLayout::KeepInsideFreeArea() {
    const auto* own = gameObject().GetComponent<Widget>();
    // Where the panel would be without the last shift (its holder may have moved it since).
    const glm::vec3 now = transform().position();
    const glm::vec2 centre = glm::vec2(now.x, now.y) - shift_;
    const glm::vec2 half = own->size / 2.0f;
    const glm::vec2 lo{kMargin + half.x, kFreeBottom + kMargin + half.y};
    const glm::vec2 hi{kScreen.x - kMargin - half.x, kScreen.y - kMargin - half.y};
    glm::vec2 wanted = centre;
    for (int axis = 0; axis < 2; ++axis)
        wanted[axis] = lo[axis] > hi[axis] ? (lo[axis] + hi[axis]) / 2
                                           : std::clamp(centre[axis], lo[axis], hi[axis]);
    const glm::vec2 shift = wanted - centre;
    const glm::vec2 delta = shift - shift_;
    shift_ = shift;
    if (delta == glm::vec2(0.0f)) return;
    const glm::vec3 local = transform().localPosition();
    transform().SetLocalPosition({local.x + delta.x, local.y + delta.y, local.z});
    // A panel that slides in slides to its new place.
    if (Tween* t = FindTween(gameObject(), TweenKind::Position)) {
        t->from += glm::vec3(delta, 0.0f);
        t->to += glm::vec3(delta, 0.0f);
    }
}

glm::vec2 TextSizeLayout::Place(const Part& p, float scale, glm::vec2 k, glm::vec2 size) const {
    const Widget* own = gameObject().GetComponent<Widget>();
    if (p.depth > 1 && !p.inRow) {
        // A group's contents grow with it, about the side of the group they lean to (a row of
        // buttons starting at the left keeps starting there).
        glm::vec2 local{p.pivot + (p.position.x - p.pivot) * scale, p.position.y * scale};
        if (mirrored_) local.x = -local.x;
        return local;
    }
    if (own && !fullScreen) {
        // A row's parts keep their height in it; the row moves.
        if (p.depth > 1) k.y = scale;
        // In a floating panel a part keeps to its side: the edge nearest the panel's side (a
        // text's aligned edge) moves out with the panel, and the part grows inwards from there.
        const float grown = p.size.x > 0 ? size.x / p.size.x : scale;
        const float lo = p.extent.x, hi = p.extent.y;
        TextAlign side = p.align;
        const bool text = p.object.get() && p.object->GetComponent<Text>();
        if (!text) {
            const float middle = p.position.x + (lo + hi) / 2;
            side = middle < -1.0f  ? TextAlign::Left
                   : middle > 1.0f ? TextAlign::Right
                                   : TextAlign::Center;
        }
        float x = p.position.x * k.x;
        if (side == TextAlign::Left) x = (p.position.x + lo) * k.x - lo * grown;
        if (side == TextAlign::Right) x = (p.position.x + hi) * k.x - hi * grown;
        return {x, p.position.y * k.y};
    }
    // A text is held by its aligned edge, anything else by its middle.
    const bool text = p.object.get() && p.object->GetComponent<Text>();
    const float edge = !text || p.align == TextAlign::Center ? 0.0f
                       : p.align == TextAlign::Left          ? -1.0f
                                                             : 1.0f;
    const glm::vec2 at = origin_ + p.position + glm::vec2(edge * p.size.x / 2, 0.0f);
    const glm::vec2 anchor{Anchor(at.x, kScreen.x), Anchor(at.y, kScreen.y, kFreeBottom)};
    glm::vec2 placed = anchor + (at - anchor) * scale - glm::vec2(edge * size.x / 2, 0.0f);
    if (mirrored_) placed.x = kScreen.x - placed.x;
    return placed - origin_;
}

void TextSizeLayout::Size(Part& p, float scale, float widen, float maxWidth) const {
    GameObject* o = p.object.get();
    auto* w = o ? o->GetComponent<Widget>() : nullptr;
    if (!w) return;
    glm::vec2 size = p.size * scale;
    // A backdrop over the whole screen (a dimmer that catches the pointer) stays that.
    if (p.size.x >= kScreen.x * 0.98f && p.size.y >= kScreen.y * 0.98f) {
        w->size = p.size;
        return;
    }
    if (auto* t = dynamic_cast<Text*>(w)) {
        t->fontSize = p.font * scale;
        size.x = std::min(size.x, maxWidth);
        if (p.wrapChars > 0) {
            // A wrapped text widens only as far as its panel does, and takes fewer words a line.
            size.x = std::min(p.size.x * widen, maxWidth);
            // As many characters a line as the new width holds at the new size.
            const float perChar = p.size.x / static_cast<float>(p.wrapChars);
            const auto chars =
                static_cast<std::size_t>(std::max(6.0f, std::floor(size.x / (perChar * scale))));
            const std::size_t baseLines = 1 + static_cast<std::size_t>(std::ranges::count(
                                                  WrapText(p.unwrapped, p.wrapChars), '\n'));
            const std::string wrapped = WrapText(p.unwrapped, chars);
            const auto lines = 1 + std::ranges::count(wrapped, '\n');
            size.y = p.size.y / static_cast<float>(baseLines) * scale * static_cast<float>(lines);
            t->SetText(wrapped);
        }
        // A line that would run past its room is wrapped at spaces (texts change while shown:
        // the one to wrap is the one there now, unless it is still the wrapping made here).
        if (p.wrapChars == 0) {
            std::string line = t->text();
            const bool ours = !p.autoWrapped.empty() && line == p.autoWrapped;
            if (ours) line = p.autoSource;
            const float room = std::min(size.x, maxWidth);
            const float perChar = kEmsPerCharacter * t->fontSize;
            p.autoWrapped.clear();
            if (line.find('\n') == std::string::npos &&
                static_cast<float>(line.size()) * perChar > room) {
                const auto chars = static_cast<std::size_t>(std::max(6.0f, room / perChar));
                p.autoSource = line;
                p.autoWrapped = WrapText(line, chars);
                size.y *= static_cast<float>(1 + std::ranges::count(p.autoWrapped, '\n'));
                t->SetText(p.autoWrapped);
            } else if (ours) {
                t->SetText(line);
            }
        }
        t->size = size;
        return;
    }
    if (auto* b = dynamic_cast<Button*>(w)) {
        b->labelSize = p.font * scale;
        size.x = std::min(size.x, maxWidth);
    } else if (auto* f = dynamic_cast<InputField*>(w)) {
        f->textSize = p.font * scale;
        size.x = std::min(size.x, maxWidth);
    } else if (dynamic_cast<Image*>(w)) {
        if (size.x > maxWidth) size *= maxWidth / size.x;
    } else {
        // Backgrounds and strips that span the screen keep spanning it.
        if (p.size.x >= kScreen.x * 0.98f) size.x = p.size.x;
        if (p.size.y >= kScreen.y * 0.98f) size.y = p.size.y;
        if (p.size.x < kScreen.x * 0.98f) size.x = std::min(size.x, maxWidth);
    }
    w->size = size;
}

void TextSizeLayout::Rest(Part& p, glm::vec2 local) {
    GameObject* o = p.object.get();
    if (!o) return;
    const glm::vec2 delta = local - p.rest;
    const glm::vec3 now = o->transform().localPosition();
    o->transform().SetLocalPosition({now.x + delta.x, now.y + delta.y, now.z});
    if (p.hasPositionTween) {
        if (Tween* t = FindTween(*o, TweenKind::Position)) {
            const glm::vec3 offset{local.x - p.tweenTo.x, local.y - p.tweenTo.y, 0.0f};
            t->from = p.tweenFrom + offset;
            t->to = p.tweenTo + offset;
        }
    }
    p.rest = local;
}

TextSizeLayout::Part* TextSizeLayout::Find(const GameObject& part) {
    for (Part& p : parts_)
        if (p.object.get() == &part) return &p;
    return nullptr;
}

const TextSizeLayout::Part* TextSizeLayout::Find(const GameObject& part) const {
    for (const Part& p : parts_)
        if (p.object.get() == &part) return &p;
    return nullptr;
}

glm::vec2 TextSizeLayout::BasePosition(const GameObject& part) const {
    const Part* p = Find(part);
    return p ? p->position : glm::vec2(0.0f);
}

glm::vec2 TextSizeLayout::BaseSize(const GameObject& part) const {
    const Part* p = Find(part);
    return p ? p->size : glm::vec2(0.0f);
}

void TextSizeLayout::ApplyScale(GameObject& part, float scale) {
    const float maxWidth =
        (fullScreen || !gameObject().GetComponent<Widget>() ? kScreen.x : panelSize_.x) -
        2.0f * kMargin;
    for (Part& p : parts_) {
        GameObject* o = p.object.get();
        if (!o) continue;
        bool inside = o == &part;
        for (const GameObject* a = o->parent(); a && !inside; a = a->parent()) inside = a == &part;
        if (!inside || p.nestedPanel) continue;
        Size(p, scale, scale, maxWidth);
        if (o != &part) {
            glm::vec2 local{p.pivot + (p.position.x - p.pivot) * scale, p.position.y * scale};
            if (mirrored_) local.x = -local.x;
            Rest(p, local);
        }
    }
}

void TextSizeLayout::MoveTo(GameObject& part, glm::vec2 local) {
    if (Part* p = Find(part)) Rest(*p, local);
}

}  // namespace dl
