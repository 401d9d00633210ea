// Every panel of the play scene at every interface text size: each drawn text (measured with the
// game's own font), label, button, field and picture lies inside the screen and inside its
// panel, no two of a panel's parts overlap, and each label fits its button. With an advert banner
// up, nothing of a panel that takes presses lies under the banner, and a press on each of its
// buttons reaches that button, not something over or under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/stored_keys.hpp"
#include "menus/text_size_layout.hpp"
#include "platform/panel_tweens.hpp"
#include "platform/render/font.hpp"
#include "platform/render/ui_painter.hpp"
#include "platform/services/platform_services.hpp"
#include "support/play_scene.hpp"

namespace dl {
namespace {

struct Rect {
    glm::vec2 min{0.0f}, max{0.0f};
    [[nodiscard]] bool Inside(const Rect& o, float slack = 0.5f) const {
        return min.x >= o.min.x - slack && min.y >= o.min.y - slack && max.x <= o.max.x + slack &&
               max.y <= o.max.y + slack;
    }
    [[nodiscard]] bool Overlaps(const Rect& o, float slack = 0.5f) const {
        return min.x < o.max.x - slack && o.min.x < max.x - slack && min.y < o.max.y - slack &&
               o.min.y < max.y - slack;
    }
};

std::string Show(const Rect& r) {
    std::ostringstream s;
    s << "[" << r.min.x << ", " << r.min.y << " .. " << r.max.x << ", " << r.max.y << "]";
    return s.str();
}

Rect Box(const Widget& w) {
    const glm::vec2 c = w.ScreenCentre(), half = w.ScreenSize() / 2.0f;
    return {c - half, c + half};
}

// The ink of a text: its glyphs' extent, as the renderer lays them out.
std::optional<Rect> Ink(const render::FontAtlas& atlas, std::string_view text, float size,
                        TextAlign align, glm::vec2 box, glm::vec2 centre, glm::vec2 scale) {
    std::vector<render::GlyphQuad> quads;
    render::LayoutText(atlas, text, size, align, box, quads);
    if (quads.empty()) return std::nullopt;
    Rect r{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const auto& q : quads) {
        r.min = glm::min(r.min, centre + q.min * scale);
        r.max = glm::max(r.max, centre + q.max * scale);
    }
    return r;
}

// The panel a widget is laid out with: the nearest layout at or above it.
const TextSizeLayout* LayoutOf(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (const auto* l = p->GetComponent<TextSizeLayout>()) return l;
    return nullptr;
}

bool IsPlainWidget(const Widget& w) {
    return !dynamic_cast<const Text*>(&w) && !dynamic_cast<const Image*>(&w) &&
           !dynamic_cast<const Button*>(&w) && !dynamic_cast<const InputField*>(&w);
}

class TextSizes : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        std::string why;
        atlas = render::FontAtlas::Load(render::FontAtlas::kDefaultPath, 64.0f, &why);
        if (!atlas) GTEST_SKIP() << "no interface font: " << why;
        keys::TextSize.Write(h.prefs(), GetParam());
        // No advert card between the buttons and their panels.
        keys::FirstTimeBoostsGiven.Write(h.prefs(), 1);
        test::LoadPlayScene(h);
    }

    // Shows `panel` (and what holds it) with its entrance, as a player would see it once the
    // entrance is over, with six-digit counters.
    // Returns what it showed.
    std::vector<GameObject*> Open(GameObject& panel) {
        std::vector<GameObject*> shown;
        // What holds it is opened with its entrance too (a dialog's panel inside the dialog).
        for (GameObject* p = &panel; p; p = p->parent()) {
            if (!p->activeSelf()) {
                p->SetActive(true);
                if (p != &panel) PanelTweens::Enter(p);
                shown.push_back(p);
            }
        }
        PanelTweens::Enter(&panel);
        h.RunFor(0.8);
        for (Text* t : h.engine().FindObjectsOfType<Text>()) {
            const std::string& s = t->text();
            if (!s.empty() && std::ranges::all_of(s, [](char c) { return c >= '0' && c <= '9'; }))
                t->SetText("88888");
        }
        h.Step();
        return shown;
    }

    // What is wrong with the panel laid out by `layout`, one line a fault.
    std::vector<std::string> Faults(const TextSizeLayout& layout) {
        const Rect screen{{0, 0}, {576, 1024}};
        const auto* own = layout.gameObject().GetComponent<Widget>();
        const bool floating = own && !layout.fullScreen;
        const std::optional<Rect> body = floating ? std::optional<Rect>(Box(*own)) : std::nullopt;
        struct Drawn {
            std::string name;
            Rect rect;
            const GameObject* object = nullptr;
        };
        // A button's own icon and count lie on it: only parts side by side must not overlap.
        const auto within = [](const GameObject* inner, const GameObject* outer) {
            for (const GameObject* o = inner ? inner->parent() : nullptr; o; o = o->parent())
                if (o == outer) return true;
            return false;
        };
        std::vector<Drawn> parts;
        std::vector<std::string> faults;
        for (Widget* w : h.engine().FindObjectsOfType<Widget>()) {
            if (LayoutOf(w->gameObject()) != &layout || w == own) continue;
            if (render::UiPainter::EffectiveOpacity(*w) <= 0 || w->color.a <= 0) continue;
            const std::string& name = w->gameObject().name();
            const glm::vec3 s3 = w->transform().lossyScale();
            const glm::vec2 scale{s3.x, s3.y};
            std::optional<Rect> drawn = Box(*w);
            if (auto* t = dynamic_cast<Text*>(w)) {
                drawn = Ink(*atlas, t->text(), t->fontSize, t->align, t->size, w->ScreenCentre(),
                            scale);
            } else if (auto* b = dynamic_cast<Button*>(w)) {
                std::optional<Rect> label =
                    Ink(*atlas, b->label, render::UiPainter::LabelSize(*b), TextAlign::Center,
                        b->size, w->ScreenCentre(), scale);
                // An icon in place of the label takes its square; one beside it widens the pair
                // by the icon and the gap before it.
                const float icon = b->icon.empty() ? 0.0f : render::UiPainter::IconSize(*b);
                if (icon > 0 && b->iconPlace == IconPlace::Instead) {
                    const glm::vec2 half = glm::vec2(icon) * scale / 2.0f;
                    label = Rect{w->ScreenCentre() - half, w->ScreenCentre() + half};
                } else if (icon > 0 && label) {
                    const float wider = icon * 1.35f * scale.x / 2.0f;
                    label->min.x -= wider;
                    label->max.x += wider;
                }
                if (label && !label->Inside(*drawn, 1.0f))
                    faults.push_back(name + "'s label " + Show(*label) + " spills out of " +
                                     Show(*drawn));
            } else if (IsPlainWidget(*w) && w->gameObject().children().empty()) {
                // A background: only the screen bounds it.
                if (!drawn->Inside(screen, 1.0f))
                    faults.push_back(name + " " + Show(*drawn) + " is off the screen");
                continue;
            }
            if (!drawn) continue;
            if (!drawn->Inside(screen))
                faults.push_back(name + " " + Show(*drawn) + " is off the screen");
            if (body && !drawn->Inside(*body))
                faults.push_back(name + " " + Show(*drawn) + " is outside its panel " +
                                 Show(*body));
            // A label-less button over the whole screen is a backdrop that swallows the clicks
            // around a dialog: the dialog's parts lie on it.
            const auto* button = dynamic_cast<const Button*>(w);
            const bool backdrop = button && button->label.empty() &&
                                  drawn->max.x - drawn->min.x >= 0.9f * screen.max.x &&
                                  drawn->max.y - drawn->min.y >= 0.9f * screen.max.y;
            if (!IsPlainWidget(*w) && !backdrop) parts.push_back({name, *drawn, &w->gameObject()});
        }
        for (std::size_t i = 0; i < parts.size(); ++i)
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                // Widgets of one object (a bar's groove and fill) are one part.
                if (parts[i].rect.Overlaps(parts[j].rect) && parts[i].object != parts[j].object &&
                    !within(parts[i].object, parts[j].object) &&
                    !within(parts[j].object, parts[i].object))
                    faults.push_back(parts[i].name + " " + Show(parts[i].rect) + " overlaps " +
                                     parts[j].name + " " + Show(parts[j].rect));
        return faults;
    }

    void ExpectFits(const char* panelName) {
        GameObject* panel = h.engine().FindIncludingInactive(panelName);
        ASSERT_TRUE(panel) << panelName;
        Open(*panel);
        // The end of a run shows the character's figure.
        if (GameObject* figure = h.engine().FindIncludingInactive("LevelFailedCharacter0");
            figure && panel->name() == "gameOverPanel")
            figure->SetActive(true);
        const auto* layout = panel->GetComponent<TextSizeLayout>();
        ASSERT_TRUE(layout) << panelName << " does not follow the text size";
        EXPECT_FLOAT_EQ(layout->appliedScale(), static_cast<float>(GetParam()) / 100.0f);
        for (const std::string& f : Faults(*layout)) ADD_FAILURE() << panelName << ": " << f;
    }

    test::Harness h;
    std::optional<render::FontAtlas> atlas;
};

TEST_P(TextSizes, EveryPanelFitsTheScreenWithNothingOverlapping) {
    // In a run, so that the HUD shows its counters; each panel is then opened in turn.
    test::PlayFromMenu(h);
    std::vector<std::string> names;
    for (const TextSizeLayout* l : h.engine().FindObjectsOfType<TextSizeLayout>(true))
        names.push_back(l->gameObject().name());
    for (const char* expected :
         {"MainPanel", "settingsPanel", "optionsPanel", "tipsPanel", "characterSelectionPanel",
          "CS_PopUp", "LoadingScreen", "firstRunTip", "UIController", "pausePanel", "gameOverPanel",
          "saveMe", "gemsPopUp", "rewardedNotAvailablePopup"})
        EXPECT_NE(std::ranges::find(names, expected), names.end())
            << expected << " does not follow the text size";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ExpectFits(name.c_str());
    }
    // The tips panel's second page.
    ExpectFits("tipsPanel");
    ASSERT_FALSE(PressButton(h.engine(), "ControlsButton"));
    h.Step();
    for (const std::string& f :
         Faults(*h.engine().FindIncludingInactive("tipsPanel")->GetComponent<TextSizeLayout>()))
        ADD_FAILURE() << "controls page: " << f;
}

TEST_P(TextSizes, EveryPanelKeepsClearOfTheBannerAndItsButtonsTakeTheirPresses) {
    test::PlayFromMenu(h);
    std::vector<GameObject*> panels;
    for (TextSizeLayout* l : h.engine().FindObjectsOfType<TextSizeLayout>(true))
        panels.push_back(&l->gameObject());
    auto& ads = services::Ensure(h.engine()).ads();
    ads.ShowBanner(ads.CreateBannerView(), "pause");
    const GameObject* banner = h.engine().Find("AdBanner");
    ASSERT_TRUE(banner) << "no banner to keep clear of";
    const Rect bannerBox = Box(*banner->GetComponent<Widget>());
    EXPECT_TRUE(bannerBox.Inside({{0, 0}, {576, TextSizeLayout::kFreeBottom}}))
        << "the banner " << Show(bannerBox) << " is not where panels leave room for it";

    for (GameObject* panel : panels) {
        SCOPED_TRACE(panel->name());
        // The panel alone, with what holds it (the HUD under a run's panels, with its boost
        // buttons; the menu under its popups).
        for (GameObject* other : panels) {
            bool holds = false;
            for (const GameObject* p = panel; p && !holds; p = p->parent()) holds = p == other;
            if (!holds) other->SetActive(false);
        }
        const std::vector<GameObject*> shown = Open(*panel);
        // An interstitial some panels ask for as they open would cover them all.
        services::Ensure(h.engine()).localAds().CloseCard();
        h.Step();
        const auto* layout = panel->GetComponent<TextSizeLayout>();
        std::vector<const Widget*> pressable;
        for (Widget* w : h.engine().FindObjectsOfType<Widget>()) {
            if (LayoutOf(w->gameObject()) != layout) continue;
            if (render::UiPainter::EffectiveOpacity(*w) <= 0) continue;
            const auto* b = dynamic_cast<const Button*>(w);
            const auto* f = dynamic_cast<const InputField*>(w);
            const bool takes = (b && b->interactable) || (f && f->interactable);
            // A strip or panel body: a plain widget drawn with a colour.
            const bool strip = IsPlainWidget(*w) && w->color.a > 0;
            const Rect box = Box(*w);
            // Backdrops over the whole screen (a dim, its catch for the pointer) lie under
            // everything, the banner too.
            const bool backdrop =
                box.max.x - box.min.x >= 0.9f * 576 && box.max.y - box.min.y >= 0.9f * 1024;
            if (!(takes || strip) || backdrop) continue;
            if (box.Overlaps(bannerBox))
                ADD_FAILURE() << w->gameObject().name() << " " << Show(box)
                              << " lies under the advert banner " << Show(bannerBox);
            if (b && b->interactable) pressable.push_back(w);
        }
        // Its middle and near each corner: a press anywhere on it is its own.
        for (const Widget* b : pressable) {
            const glm::vec2 half = b->ScreenSize() * 0.4f;
            for (const glm::vec2 at : {glm::vec2(0, 0), glm::vec2(-1, -1), glm::vec2(1, -1),
                                       glm::vec2(-1, 1), glm::vec2(1, 1)}) {
                const Widget* hit = PointerTargetAt(h.engine(), b->ScreenCentre() + at * half);
                EXPECT_EQ(hit, b) << "a press on " << b->gameObject().name() << " at " << at.x
                                  << ", " << at.y << " lands on "
                                  << (hit ? hit->gameObject().name() : std::string("nothing"));
            }
        }
        for (GameObject* o : shown) o->SetActive(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Percent, TextSizes, ::testing::Values(100, 125, 150),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
}  // namespace dl
