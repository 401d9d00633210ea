#pragma once
// The interface text size (and the left-handed HUD) applied to one panel: its texts, labels,
// buttons, fields and icons grow with the text size, and their places spread so that nothing that
// was apart comes to overlap.
//
// Everything is laid out in the screen above the advert banner's strip. A floating panel (smaller
// than the screen) grows about its centre: its rows move apart by the text scale, as far as that
// area's height allows, it widens as far as the screen's width allows, and it moves as little as
// it must to lie inside the area; each part keeps to its side of the panel and grows inwards. A
// full-screen panel (or a canvas root with no widget of its own, such as the HUD) keeps every part
// near the corner, edge or centre of the area it lies closest to: each part moves away from that
// point by the text scale. Wrapped texts are wrapped again for their new width. A panel whose rows
// would not fit that way rearranges them in `arrange`, called after the general rule.
//
// The geometry the builders made is the panel's base (for a part made later, the geometry it came
// with); each Apply starts from it, so sizes can be changed any number of times. Applied when the
// panel is shown and whenever the setting changes while it is.
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/services/ads_service.hpp"
#include "platform/signal.hpp"
#include "platform/ui.hpp"

namespace dl {

struct Comfort;

class TextSizeLayout : public Component {
  public:
    static constexpr glm::vec2 kScreen{576.0f, 1024.0f};
    static constexpr float kMargin = 8.0f;  // kept free at the screen's edges and inside panels
    // What a panel may cover: the screen above the advert banner's strip, which the banner may
    // take at any time a panel is up.
    static constexpr float kFreeBottom = services::kBannerStripHeight;
    // A line's width in ems as the layout estimates it, for the interface font: a little over
    // its widest run of ordinary words, so that an estimate never comes out short.
    static constexpr float kEmsPerCharacter = 0.62f;

    // Set by the builder before the panel is first shown.
    bool fullScreen = false;
    // With the left-handed HUD on, the parts change sides (x mirrored about the screen's middle,
    // left- and right-aligned texts swapped).
    bool mirrorWithHand = false;
    // Called after the general rule with the scale, to rearrange rows that would not fit.
    std::function<void(TextSizeLayout& layout, float scale)> arrange;

    void OnEnable() override;
    void OnDisable() override { changed_.Disconnect(); }

    // Lays the panel out for a text scale (1, 1.25, 1.5) and hand.
    void Apply(float scale, bool leftHanded);
    void Apply(const Comfort& comfort);
    [[nodiscard]] float appliedScale() const noexcept { return scale_; }

    // --- for `arrange` ---
    // The part's base place (local, as the builder made it) and size; zero for a stranger.
    [[nodiscard]] glm::vec2 BasePosition(const GameObject& part) const;
    [[nodiscard]] glm::vec2 BaseSize(const GameObject& part) const;
    // Sizes the part and what it holds for `scale` instead (a dense grid that cannot grow as far
    // as the text does); its own place is left to the caller.
    void ApplyScale(GameObject& part, float scale);
    // Puts the part's resting place at `local` (its position tweens follow along).
    void MoveTo(GameObject& part, glm::vec2 local);
    // The panel's own size after the general rule (the screen for a full-screen panel).
    [[nodiscard]] glm::vec2 panelSize() const noexcept { return panelSize_; }

  private:
    struct Part {
        ObjectRef object;
        int depth = 1;             // 1: a child of the panel
        bool inRow = true;         // its parent spans the panel (the panel, or a row of it)
        bool row = false;          // a group spanning most of a floating panel
        float pivot = 0.0f;        // in a group: the x its place grows from
        bool nestedPanel = false;  // lays itself out; only its place is set here
        bool group = false;        // a plain widget or object holding other parts
        glm::vec2 position{0.0f};  // local
        glm::vec2 size{0.0f};
        glm::vec2 extent{0.0f};  // left and right edges relative to the position
        float font = 0.0f;       // Text: font size; Button: label size; InputField: text size
        TextAlign align = TextAlign::Center;
        std::string unwrapped;  // a wrapped text's words, on one line
        std::size_t wrapChars = 0;
        std::string autoSource, autoWrapped;  // a line this layout wrapped, before and after
        bool hasPositionTween = false;
        glm::vec3 tweenFrom{0.0f}, tweenTo{0.0f};
        glm::vec2 rest{0.0f};  // where it was last put to rest, local
    };

    void Record();
    void RecordChildren(GameObject& parent, int depth, bool inRow, float pivot);
    [[nodiscard]] float ChildPivot(float groupX, glm::vec2 extent) const;
    Part* Find(const GameObject& part);
    const Part* Find(const GameObject& part) const;
    [[nodiscard]] glm::vec2 Place(const Part& p, float scale, glm::vec2 k, glm::vec2 size) const;
    void Size(Part& p, float scale, float widen, float maxWidth) const;
    void Rest(Part& p, glm::vec2 local);
    void KeepInsideFreeArea();

    std::vector<Part> parts_;
    bool recorded_ = false;
    glm::vec2 baseSize_{0.0f};
    glm::vec2 origin_{0.0f};  // the panel's place on the screen when recorded
    glm::vec2 panelSize_{0.0f};
    glm::vec2 shift_{0.0f};  // moved by this much to lie inside the free area
    float scale_ = 1.0f;
    bool mirrored_ = false;
    ScopedConnection changed_;
};

}  // namespace dl
