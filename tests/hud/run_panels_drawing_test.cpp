// What the run's panels draw while they open and close, frame by frame: the pause panel's
// contents never leave it, the game-over panel is drawn over the revive offer that closes under
// it, and a revive's countdown stands on nothing of the offer but its bare panel. The offer says
// what a revive costs.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "hud/ui_controller.hpp"
#include "platform/ui.hpp"
#include "support/hud_widgets.hpp"
#include "support/play_scene.hpp"

namespace dl {
namespace {

using test::Describe;
using test::RectOf;

bool Inside(const test::Rect& in, const test::Rect& out, float slack = 0.5f) {
    return in.left >= out.left - slack && in.right <= out.right + slack &&
           in.bottom >= out.bottom - slack && in.top <= out.top + slack;
}

bool Drawn(const Widget& w) {
    return w.isActiveAndEnabled() && w.drawnOpacity() > 0 && w.color.a > 0;
}

bool IsPlain(const Widget& w) {
    return !dynamic_cast<const Text*>(&w) && !dynamic_cast<const Image*>(&w) &&
           !dynamic_cast<const Button*>(&w) && !dynamic_cast<const InputField*>(&w);
}

struct RunPanels : test::PlaySceneFixture {
    void Start(int storedGems) {
        h.prefs().SetInt("gemsCount", storedGems);
        LoadScene();
        if (GameObject* blocks = h.engine().Find("All Blocks")) blocks->SetActive(false);
        Play();
        h.RunFor(0.5);
    }
    Widget& Hud(const char* name) {
        Widget* w = test::HudWidget(h.engine(), name);
        EXPECT_NE(w, nullptr) << name;
        return *w;
    }
    // The drawn widgets inside `panel` (not the panel itself).
    std::vector<const Widget*> DrawnIn(const Widget& panel) {
        std::vector<const Widget*> out;
        for (Widget* w : test::HudWidgets(h.engine()))
            if (w != &panel && test::Under(w->gameObject(), panel.gameObject()) && Drawn(*w))
                out.push_back(w);
        return out;
    }
    // Whether `a` is painted after (over) `b`: by layer, then in the order they were made.
    bool PaintedOver(const Widget& a, const Widget& b) {
        if (a.drawLayer() != b.drawLayer()) return a.drawLayer() > b.drawLayer();
        for (Widget* w : h.engine().Live<Widget>()) {
            if (w == &a) return false;
            if (w == &b) return true;
        }
        return false;
    }
};

TEST_F(RunPanels, ThePausePanelsContentsStayInsideItWhileTheyComeAndGo) {
    Start(0);
    Widget& panel = Hud("pausePanel");
    int framesShown = 0;
    auto check = [&] {
        if (!panel.isActiveAndEnabled()) return;
        ++framesShown;
        for (const Widget* w : DrawnIn(panel))
            ASSERT_TRUE(Inside(RectOf(*w), RectOf(panel)))
                << Describe(*w) << " is drawn outside " << Describe(panel) << " at "
                << h.engine().time().realtimeSinceStartup() << " s";
    };
    ui->onPauseClicked();
    for (int i = 0; i < 60; ++i, h.Step()) check();
    test::CloseAdvertCard(h.engine());
    ui->onResumeClicked();
    // The resume countdown (2.1 s), and the panel's half second more.
    for (int i = 0; i < 180; ++i, h.Step()) check();
    EXPECT_FALSE(panel.isActiveAndEnabled()) << "the panel is still up after the countdown";
    EXPECT_GT(framesShown, 150);
}

TEST_F(RunPanels, TheGameOverPanelIsDrawnOverTheReviveOfferClosingUnderIt) {
    Start(0);
    gm->GameIsOver();
    h.Step();
    Widget& offer = Hud("saveMe");
    Widget& over = Hud("gameOverPanel");
    gm->GameOver();
    int framesTogether = 0;
    for (int i = 0; i < 30; ++i, h.Step()) {
        if (!offer.isActiveAndEnabled() || !over.isActiveAndEnabled()) continue;
        ++framesTogether;
        for (const Widget* w : DrawnIn(offer)) {
            if (test::Overlap(RectOf(*w), RectOf(over))) {
                EXPECT_FALSE(PaintedOver(*w, over))
                    << Describe(*w) << " of the revive offer is drawn over the game-over panel";
            }
        }
    }
    EXPECT_GT(framesTogether, 0) << "the offer closes while the game-over panel opens";
    EXPECT_FALSE(offer.isActiveAndEnabled());
}

// A gem revive and a video revive: as soon as the revive is chosen, the countdown has the panel's
// bare body under it, and no button is left to spend a second gem on.
struct ReviveDrawing : RunPanels, ::testing::WithParamInterface<bool> {};

TEST_P(ReviveDrawing, CountsDownOverTheBarePanelOnly) {
    const bool byVideo = GetParam();
    Start(byVideo ? 0 : 3);
    gm->GameIsOver();
    h.RunFor(0.5);
    Widget& offer = Hud("saveMe");
    Widget& digits = Hud("countDown");
    if (byVideo) {
        gm->SaveMeAfterRewardRevive();
    } else {
        gm->saveMe();
    }
    int framesTogether = 0;
    for (int i = 0; i < 30; ++i, h.Step()) {
        if (!offer.isActiveAndEnabled() || !digits.isActiveAndEnabled()) continue;
        ++framesTogether;
        for (const Widget* w : DrawnIn(offer))
            EXPECT_TRUE(IsPlain(*w) || !test::Overlap(RectOf(*w), RectOf(digits)))
                << Describe(*w) << " is under the countdown's digit "
                << static_cast<Text&>(digits).text();
    }
    EXPECT_GT(framesTogether, 0) << "the panel closes while the countdown shows";
    h.RunFor(2.0);
    ASSERT_EQ(Game::gameState.get(), GameState::Playing);
    // The next crash offers the whole panel again.
    gm->GameIsOver();
    h.RunFor(0.5);
    for (const char* part : {"saveMeTitle", "fillParent", "saveMeCost", "saveMeButton"})
        EXPECT_TRUE(Hud(part).isActiveAndEnabled()) << part << " is missing from the offer";
}

INSTANTIATE_TEST_SUITE_P(By, ReviveDrawing, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Video" : "Gem"; });

struct ReviveCost : RunPanels, ::testing::WithParamInterface<std::pair<int, const char*>> {};

TEST_P(ReviveCost, TheOfferSaysWhatAReviveCosts) {
    Start(GetParam().first);
    gm->GameIsOver();
    h.Step();
    const auto& cost = static_cast<Text&>(Hud("saveMeCost"));
    EXPECT_TRUE(cost.isActiveAndEnabled());
    EXPECT_EQ(cost.text(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Gems, ReviveCost,
                         ::testing::Values(std::pair{0, "Revive by watching a video"},
                                           std::pair{1, "Revive for 1 gem"},
                                           std::pair{3, "Revive for 1 gem"}),
                         [](const auto& info) { return std::to_string(info.param.first); });

// Inverso says what it does while its icon is up, and goes with it.
TEST_F(RunPanels, InversoArrivesWithItsWord) {
    Start(0);
    Widget& caption = Hud("inversoCaption");
    EXPECT_FALSE(caption.isActiveAndEnabled());
    ui->StartLerp(7.0f, 1);
    h.Step();
    EXPECT_TRUE(caption.isActiveAndEnabled());
    EXPECT_EQ(static_cast<Text&>(caption).text(), "Left and right swapped");
    h.RunFor(7.5);
    EXPECT_FALSE(caption.isActiveAndEnabled()) << "the word outlasts the power-up";
}

}  // namespace
}  // namespace dl
