// The play scene's HUD as the interface painter and its font see it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "hud/ui_controller.hpp"
#include "looks/sprites.hpp"
#include "platform/render/font.hpp"
#include "platform/render/ui_painter.hpp"
#include "platform/ui.hpp"
#include "scenes/play_scene.hpp"
#include "support/harness.hpp"
#include "support/hud_widgets.hpp"
#include "support/play_scene.hpp"

namespace dl {
namespace {

using test::Describe;

// Each test here begins inside a run started from the menu, since SetUp loads the play scene and
// plays from it. A test then puts the HUD in some state, through its controller or by setting
// texts directly, and asks the font or the painter what would be drawn: the width of a text, the
// order of the widgets, the vertices of a painted batch. The tests that need the interface font
// are skipped where it cannot be loaded.
struct HudDrawing : ::testing::Test {
    test::Harness h;

    void SetUp() override {
        test::LoadPlayScene(h);
        test::PlayFromMenu(h);
    }
    void SetText(const char* name, const char* value) {
        Text* t = test::HudWidget<Text>(h.engine(), name);
        // A failed ASSERT returns from this helper only: the test is marked as failed, but it goes
        // on to its next line.
        ASSERT_NE(t, nullptr) << name;
        t->SetText(value);
    }
};

TEST_F(HudDrawing, EveryTextFitsItsBoxAtItsWidestFigures) {
    std::string why;
    const std::optional<render::FontAtlas> font =
        render::FontAtlas::Load(render::FontAtlas::kDefaultPath, 64.0f, &why);
    if (!font) GTEST_SKIP() << "no interface font: " << why;
    // Six-digit scores, five-digit coin balances, four-digit gem counts.
    for (const char* name : {"score_Text", "HighScore", "HighScore_MP", "P_Score", "scoreText"})
        SetText(name, "888888");
    for (const char* name : {"coinText", "P_Coins", "coin_Text"}) SetText(name, "88888");
    for (const char* name : {"GemText", "P_Gems", "gem_Text"}) SetText(name, "8888");
    SetText("speedMultiplier", "x2");
    SetText("countDown", "3");
    SetText("saveMeCost", "Revive by watching a video");
    int texts = 0;
    for (const Widget* w : test::HudWidgets(h.engine())) {
        const auto* t = dynamic_cast<const Text*>(w);
        // Widgets that are not texts are passed over; the count below is of texts alone.
        if (!t) continue;
        ++texts;
        EXPECT_FALSE(t->text().empty()) << Describe(*w) << " has nothing to show";
        EXPECT_LE(render::MeasureText(*font, t->text(), t->fontSize), w->size.x)
            << Describe(*w) << " \"" << t->text() << "\"";
        // The font's heights are for its atlas size, so they are scaled to the text's own. With a
        // pixel height of 64 and ascent plus descent of 80, a text of size 32 needs a box 40 high.
        EXPECT_LE((font->ascent() + font->descent()) / font->pixelHeight() * t->fontSize, w->size.y)
            << Describe(*w);
    }
    // Without a floor the loop would also pass on a HUD in which no text was found.
    EXPECT_GT(texts, 20);
}

// Gives the widget's index in the draw order, or order.size() when it is not drawn at all, so a
// caller has to check for that before comparing places.
std::size_t PlaceIn(const std::vector<std::pair<int, Widget*>>& order, const Widget* w) {
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i].second == w) return i;
    }
    return order.size();
}

TEST_F(HudDrawing, TheResumeCountdownDrawsOverThePausePanelAndEveryOtherPanel) {
    UIController* ui = h.engine().Find("UIController")->GetComponent<UIController>();
    ui->onPauseClicked();
    h.RunFor(1.0);
    test::CloseAdvertCard(h.engine());
    ui->onResumeClicked();
    // Long enough for the countdown to be showing, short enough for it not to have run out.
    h.RunFor(0.3);
    ASSERT_TRUE(ui->pausePanel->activeSelf()) << "the panel stays up through the countdown";
    ASSERT_TRUE(ui->countDown->isActiveAndEnabled());
    // Every panel up at once, whatever the flow would allow.
    const char* panels[] = {"pausePanel", "saveMe", "gameOverPanel", "gemsPopUp",
                            "rewardedNotAvailablePopup"};
    for (const char* name : panels) test::HudWidget(h.engine(), name)->gameObject().SetActive(true);

    // The order is asked for without a font, so unlike its neighbours this test also runs where
    // there is none.
    render::UiPainter painter(nullptr);
    const auto& order = painter.DrawOrder(h.engine());
    const std::size_t digits = PlaceIn(order, ui->countDown);
    ASSERT_LT(digits, order.size());
    int panelWidgets = 0;
    for (const char* name : panels) {
        GameObject& panel = test::HudWidget(h.engine(), name)->gameObject();
        for (std::size_t i = 0; i < order.size(); ++i) {
            const GameObject& o = order[i].second->gameObject();
            // The panel's own widget counts as well as those under it, so the two conditions are
            // needed together.
            if (&o != &panel && !test::Under(o, panel)) continue;
            ++panelWidgets;
            // Widgets are painted in list order, so a lower index means lying underneath.
            EXPECT_LT(i, digits) << Describe(*order[i].second) << " of " << name
                                 << " is drawn over the countdown";
        }
    }
    // Guards against a pass in which the panels brought no widgets into the order.
    EXPECT_GT(panelWidgets, 30);
}

TEST_F(HudDrawing, TheCountdownsGlyphsAreTheLastThingPaintedOverThePausePanel) {
    std::string why;
    const std::optional<render::FontAtlas> font =
        render::FontAtlas::Load(render::FontAtlas::kDefaultPath, 64.0f, &why);
    if (!font) GTEST_SKIP() << "no interface font: " << why;
    UIController* ui = h.engine().Find("UIController")->GetComponent<UIController>();
    ui->onPauseClicked();
    h.RunFor(1.0);
    // The pause's advert card, over everything while it is up, is closed first.
    test::CloseAdvertCard(h.engine());
    ui->onResumeClicked();
    // A single step, so the countdown is still at its first figure.
    h.Step();
    // The check on the last six vertices below relies on the text being a single character.
    ASSERT_EQ(ui->countDown->text(), "3");

    // The painter is given a pointer to the font, which is declared earlier and so outlives it.
    render::UiPainter painter(&*font, &looks::BuildSprite);
    render::UiBatch batch;
    painter.Paint(h.engine(), batch);
    // The digit is one glyph, two triangles: the batch's last six vertices, inside its box and
    // over the pause panel's.
    ASSERT_GE(batch.vertices.size(), 6u);
    const test::Rect digits = test::RectOf(*ui->countDown);
    const test::Rect panel = test::RectOf(*ui->pausePanel->GetComponent<Widget>());
    // The assertion above keeps size() - 6 from wrapping round. Vertices are appended in painting
    // order, so the last ones lie on top.
    for (std::size_t i = batch.vertices.size() - 6; i < batch.vertices.size(); ++i) {
        const glm::vec2 p = batch.vertices[i].position;
        // The bottom edge is the smaller value: y grows upwards here.
        EXPECT_TRUE(p.x >= digits.left && p.x <= digits.right && p.y >= digits.bottom &&
                    p.y <= digits.top)
            << p.x << ", " << p.y;
        EXPECT_TRUE(p.x >= panel.left && p.x <= panel.right && p.y >= panel.bottom &&
                    p.y <= panel.top)
            << p.x << ", " << p.y;
    }
}

}  // namespace
}  // namespace dl

namespace dl {
namespace {

// The buttons players know by a sign show it: the sign in place of the word, or before it, or a
// coin after a price; each keeps its label, by which tests, `press` scripts and screen readers
// know it.
TEST_F(HudDrawing, TheButtonsPlayersKnowByASignShowIt) {
    struct Case {
        const char* button;
        const char* label;
        const char* icon;
        IconPlace place;
    };
    const Case cases[] = {
        {"SettingsButton", "Settings", "gear", IconPlace::Instead},
        {"MusicOn", "Off", "soundOff", IconPlace::Instead},
        {"MusicOff", "On", "soundOn", IconPlace::Instead},
        {"SettingsCloseButton", "Close", "close", IconPlace::Before},
        {"OptionsButton", "Options", "gear", IconPlace::Before},
        {"OptionsCloseButton", "Back", "back", IconPlace::Before},
        {"CloseSelectionButton", "Menu", "back", IconPlace::Before},
        {"BackButton", "<", "chevronLeft", IconPlace::Instead},
        {"ForwardButton", ">", "chevronRight", IconPlace::Instead},
        {"BuyButton10k", "Buy  10000", "coin", IconPlace::After},
        {"BuyJetpacksButton", "Buy for 300", "coin", IconPlace::After},
        {"IngameStoreCloseButton", "Close", "close", IconPlace::Before},
        {"DailyRewardCloseButton", "Close", "close", IconPlace::Before},
        {"pauseButton", "II", "pause", IconPlace::Instead},
        {"ResumeButton", "Resume", "resume", IconPlace::Before},
        {"PauseRestartButton", "Restart", "restart", IconPlace::Before},
        {"PauseHomeButton", "Home", "home", IconPlace::Before},
        {"RestartButton", "Restart", "restart", IconPlace::Before},
        {"HomeButton", "Home", "home", IconPlace::Before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Many of these buttons sit on panels that are closed at this point, where a search of
        // active objects alone could miss them.
        GameObject* o = h.engine().FindIncludingInactive(c.button);
        ASSERT_NE(o, nullptr);
        const Button* b = o->GetComponent<Button>();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->icon, c.icon);
        EXPECT_EQ(b->iconPlace, c.place);
        // Only the start of the label is compared, so a button may show more after the words given
        // here.
        EXPECT_EQ(b->label.substr(0, std::string(c.label).size()), c.label);
        // Looking the button up by name must lead to this same one, icon or not.
        EXPECT_EQ(FindButton(h.engine(), c.button), b);
    }
}

}  // namespace
}  // namespace dl
