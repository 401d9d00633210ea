// The HUD's layout as the play scene builds it: every widget on the screen inside the safe margin,
// the top rows free of overlaps with each number beside its icon, and nothing of the counters left
// over the track on pause and game over.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "hud/ui_controller.hpp"
#include "platform/ui.hpp"
#include "scenes/hud_scene.hpp"
#include "scenes/play_scene.hpp"
#include "support/harness.hpp"
#include "support/hud_widgets.hpp"
#include "support/play_scene.hpp"

namespace dl {
namespace {

using test::Describe;
using test::Harness;
using test::RectOf;

constexpr float kWidth = 576.0f, kHeight = 1024.0f;

// Inside a panel (or a panel's own button): shown only with it.
bool InPanel(const Widget& w) {
    for (const GameObject* p = w.gameObject().parent(); p; p = p->parent()) {
        const Widget* parent = p->GetComponent<Widget>();
        if (parent && parent->layer >= scenes::kPanelLayer) return true;
    }
    return w.layer >= scenes::kPanelLayer;
}

struct HudLayout : ::testing::Test {
    Harness h;
    UIController* ui = nullptr;

    void SetUp() override {
        h.prefs().SetInt("Best Score", 500);
        test::LoadPlayScene(h);
        ui = h.engine().Find("UIController")->GetComponent<UIController>();
        test::PlayFromMenu(h);
    }
};

TEST_F(HudLayout, EveryWidgetLiesInsideTheScreenWithTheSafeMargin) {
    const float m = scenes::kHudSafeMargin;
    ASSERT_GE(m, 16.0f);
    const std::vector<Widget*> widgets = test::HudWidgets(h.engine());
    ASSERT_GT(widgets.size(), 60u);
    for (const Widget* w : widgets) {
        // Built at full scale: the rectangles below are the ones shown.
        ASSERT_EQ(w->ScreenSize(), w->size) << Describe(*w);
        const test::Rect r = RectOf(*w);
        EXPECT_GE(r.left, m) << Describe(*w);
        EXPECT_GE(r.bottom, m) << Describe(*w);
        EXPECT_LE(r.right, kWidth - m) << Describe(*w);
        EXPECT_LE(r.top, kHeight - m) << Describe(*w);
    }
}

TEST_F(HudLayout, TheTopRowsDoNotOverlapAndEachNumberStandsBesideItsIcon) {
    // The top rows: whatever the run shows above the track, outside the panels.
    std::vector<Widget*> top;
    for (Widget* w : test::HudWidgets(h.engine())) {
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
            EXPECT_FALSE(test::Overlap(RectOf(*top[i]), RectOf(*top[j])))
                << Describe(*top[i]) << " and " << Describe(*top[j]);
    }
    // A number stands a few units beside its icon, and is the icon's child: hiding the icon
    // (pause, game over) hides the number with it.
    struct Pair {
        Widget* number;
        Widget* icon;
    };
    for (const Pair& p : {Pair{ui->score_Text, ui->scoreImage}, Pair{ui->coinText, ui->coinImage},
                          Pair{ui->GemText, ui->GemImage}, Pair{ui->HighScore, ui->HighScoreImage},
                          Pair{ui->HighScore_MP, ui->HighScoreImage},
                          Pair{ui->speedMultiplier, ui->multiplierImage}}) {
        EXPECT_TRUE(test::Under(p.number->gameObject(), p.icon->gameObject()))
            << Describe(*p.number) << " is not shown with " << Describe(*p.icon);
        const test::Rect n = RectOf(*p.number), i = RectOf(*p.icon);
        const float gap = n.left >= i.right ? n.left - i.right : i.left - n.right;
        EXPECT_GE(gap, 0.0f) << Describe(*p.number);
        EXPECT_LE(gap, 100.0f) << Describe(*p.number) << " stands far from its icon";
    }
}

TEST_F(HudLayout, PauseAndGameOverLeaveNoBareNumbersOverTheTrack) {
    // A number on a card of its own (a boost button's stock) is not bare.
    auto onCard = [&](const Widget& text) {
        const test::Rect t = RectOf(text);
        for (Widget* w : test::HudWidgets(h.engine())) {
            const bool plain = !dynamic_cast<const Text*>(w) && !dynamic_cast<const Image*>(w) &&
                               !dynamic_cast<const Button*>(w);
            if (!plain || w->color.a <= 0 || !w->isActiveAndEnabled()) continue;
            const test::Rect c = RectOf(*w);
            constexpr float kSlack = 1.0f;
            if (t.left >= c.left - kSlack && t.right <= c.right + kSlack &&
                t.bottom >= c.bottom - kSlack && t.top <= c.top + kSlack)
                return true;
        }
        return false;
    };
    auto shownTexts = [&] {
        std::vector<std::string> out;
        for (Widget* w : test::HudWidgets(h.engine())) {
            if (dynamic_cast<const Text*>(w) && w->isActiveAndEnabled() && !InPanel(*w) &&
                !onCard(*w))
                out.push_back(w->gameObject().name());
        }
        return out;
    };
    EXPECT_FALSE(shownTexts().empty()) << "the run shows its counters";
    ui->onPauseClicked();
    h.RunFor(1.0);
    test::CloseAdvertCard(h.engine());
    EXPECT_EQ(shownTexts(), std::vector<std::string>{});
    ui->onResumeClicked();
    h.RunFor(3.0);
    ASSERT_EQ(Game::gameState.get(), GameState::Playing);
    GameManager::instance->GameIsOver();
    GameManager::instance->GameOver();
    h.RunFor(1.0);
    test::CloseAdvertCard(h.engine());
    EXPECT_EQ(shownTexts(), std::vector<std::string>{});
}

}  // namespace
}  // namespace dl
