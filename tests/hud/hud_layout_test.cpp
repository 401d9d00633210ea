// The HUD's layout as the play scene builds it: every widget on the screen inside the safe margin,
// every text fitting its box at its widest figures, and the top rows free of overlaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/game_manager.hpp"
#include "hud/ui_controller.hpp"
#include "platform/render/font.hpp"
#include "platform/ui.hpp"
#include "scenes/hud_scene.hpp"
#include "scenes/play_scene.hpp"
#include "support/harness.hpp"
#include "support/play_scene.hpp"

namespace dl {
namespace {

using test::Harness;

constexpr float kWidth = 576.0f, kHeight = 1024.0f;

struct Rect {
    float left, bottom, right, top;
};

Rect RectOf(const Widget& w) {
    const glm::vec2 c = w.ScreenCentre(), half = w.ScreenSize() * 0.5f;
    return {c.x - half.x, c.y - half.y, c.x + half.x, c.y + half.y};
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

std::string Describe(const Widget& w) {
    const Rect r = RectOf(w);
    return "\"" + w.gameObject().name() + "\" [" + std::to_string(r.left) + ", " +
           std::to_string(r.right) + "] x [" + std::to_string(r.bottom) + ", " +
           std::to_string(r.top) + "]";
}

bool Under(const GameObject& o, const GameObject& ancestor) {
    for (const GameObject* p = o.parent(); p; p = p->parent()) {
        if (p == &ancestor) return true;
    }
    return false;
}

// Inside a panel (a plain widget that draws a backing): shown only with it.
bool InPanel(const Widget& w) {
    for (const GameObject* p = w.gameObject().parent(); p; p = p->parent()) {
        const Widget* parent = p->GetComponent<Widget>();
        if (parent && parent->layer >= 5) return true;
    }
    return w.layer >= 5;
}

struct HudLayout : ::testing::Test {
    Harness h;
    GameObject* root = nullptr;
    UIController* ui = nullptr;

    void SetUp() override {
        h.prefs().SetInt("Best Score", 500);
        test::LoadPlayScene(h);
        root = h.engine().Find("UIController");
        ASSERT_NE(root, nullptr);
        ui = root->GetComponent<UIController>();
        scenes::StartRunFromMenu(h.engine());
        h.Step();
    }

    // Every widget of the HUD, shown or not, at the place it has when shown.
    std::vector<Widget*> Widgets() {
        std::vector<Widget*> out;
        for (Widget* w : h.engine().FindObjectsOfType<Widget>(true)) {
            if (Under(w->gameObject(), *root)) out.push_back(w);
        }
        return out;
    }

    // Shown or not (the panels' texts are hidden until their panel opens).
    void SetText(const char* name, const char* value) {
        for (Widget* w : Widgets()) {
            if (w->gameObject().name() != name) continue;
            auto* t = dynamic_cast<Text*>(w);
            ASSERT_NE(t, nullptr) << name;
            t->SetText(value);
            return;
        }
        ADD_FAILURE() << "no text \"" << name << "\"";
    }
};

TEST_F(HudLayout, EveryWidgetLiesInsideTheScreenWithTheSafeMargin) {
    const float m = 20.0f;
    ASSERT_GE(m, 16.0f);
    const std::vector<Widget*> widgets = Widgets();
    ASSERT_GT(widgets.size(), 60u);
    for (const Widget* w : widgets) {
        // Built at full scale: the rectangles below are the ones shown.
        ASSERT_EQ(w->ScreenSize(), w->size) << Describe(*w);
        const Rect r = RectOf(*w);
        EXPECT_GE(r.left, m) << Describe(*w);
        EXPECT_GE(r.bottom, m) << Describe(*w);
        EXPECT_LE(r.right, kWidth - m) << Describe(*w);
        EXPECT_LE(r.top, kHeight - m) << Describe(*w);
    }
}

TEST_F(HudLayout, EveryTextFitsItsBoxAtItsWidestFigures) {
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
    int texts = 0;
    for (const Widget* w : Widgets()) {
        const auto* t = dynamic_cast<const Text*>(w);
        if (!t) continue;
        ++texts;
        EXPECT_FALSE(t->text().empty()) << Describe(*w) << " has nothing to show";
        EXPECT_LE(render::MeasureText(*font, t->text(), t->fontSize), w->size.x)
            << Describe(*w) << " \"" << t->text() << "\"";
        EXPECT_LE((font->ascent() + font->descent()) / font->pixelHeight() * t->fontSize, w->size.y)
            << Describe(*w);
    }
    EXPECT_GT(texts, 20);
}

TEST_F(HudLayout, TheTopRowsDoNotOverlapAndEveryNumberHasAnIconOrACaption) {
    // The top rows: whatever the run shows above the track, outside the panels.
    std::vector<Widget*> top;
    for (Widget* w : Widgets()) {
        if (!InPanel(*w) && RectOf(*w).bottom > kHeight - 220.0f) top.push_back(w);
    }
    std::vector<std::string> names;
    for (const Widget* w : top) names.push_back(w->gameObject().name());
    for (const char* expected :
         {"pauseButton", "scoreImage", "score_Text", "coinImage", "coinText", "GemImage", "GemText",
          "HighScoreImage", "HighScore", "HighScoreLabel", "HighScore_MP", "HighScore_MPLabel",
          "multiplierImage", "speedMultiplier"})
        EXPECT_TRUE(std::find(names.begin(), names.end(), expected) != names.end()) << expected;
    for (std::size_t i = 0; i < top.size(); ++i) {
        for (std::size_t j = i + 1; j < top.size(); ++j)
            EXPECT_FALSE(Overlap(RectOf(*top[i]), RectOf(*top[j])))
                << Describe(*top[i]) << " and " << Describe(*top[j]);
    }
    // A number stands beside its icon, a few units away; hiding
    // the icon (pause, game over) hides the number with it.
    struct Pair {
        Widget* number;
        Widget* icon;
    };
    for (const Pair& p : {Pair{ui->score_Text, ui->scoreImage}, Pair{ui->coinText, ui->coinImage},
                          Pair{ui->GemText, ui->GemImage}, Pair{ui->HighScore, ui->HighScoreImage},
                          Pair{ui->HighScore_MP, ui->HighScoreImage},
                          Pair{ui->speedMultiplier, ui->multiplierImage}}) {
        EXPECT_TRUE(Under(p.number->gameObject(), p.icon->gameObject()))
            << Describe(*p.number) << " is not shown with " << Describe(*p.icon);
        const Rect n = RectOf(*p.number), i = RectOf(*p.icon);
        const float gap = n.left >= i.right ? n.left - i.right : i.left - n.right;
        EXPECT_GE(gap, 0.0f) << Describe(*p.number);
        EXPECT_LE(gap, 100.0f) << Describe(*p.number) << " stands far from its icon";
    }
}

TEST_F(HudLayout, PauseAndGameOverLeaveNoBareNumbersOverTheTrack) {
    auto shownNumbers = [&] {
        std::vector<std::string> out;
        for (Widget* w : Widgets()) {
            const auto* t = dynamic_cast<const Text*>(w);
            if (t && w->isActiveAndEnabled() && !InPanel(*w)) out.push_back(w->gameObject().name());
        }
        return out;
    };
    EXPECT_FALSE(shownNumbers().empty()) << "the run shows its counters";
    ui->onPauseClicked();
    h.RunFor(1.0);
    EXPECT_EQ(shownNumbers(), std::vector<std::string>{});
    ui->onResumeClicked();
    h.RunFor(3.0);
    GameManager::instance->GameIsOver();
    GameManager::instance->GameOver();
    h.RunFor(1.0);
    EXPECT_EQ(shownNumbers(), std::vector<std::string>{});
}

}  // namespace
}  // namespace dl
