// The HUD for the player's hand and keys: the left-handed HUD puts the pause button and the boost
// strip's buttons on the other side (and back again when the setting changes mid-run), and the
// pause key pauses and resumes like the buttons; in a page, which cannot quit, Escape pauses a run
// and does nothing elsewhere.
#include <gtest/gtest.h>

#include "core/comfort_settings.hpp"
#include "core/game.hpp"
#include "core/stored_keys.hpp"
#include "hud/ui_controller.hpp"
#include "support/play_scene.hpp"

namespace dl {
namespace {

struct ComfortHud : test::PlaySceneFixture {
    float X(const char* name) {
        return h.engine().FindIncludingInactive(name)->GetComponent<Widget>()->ScreenCentre().x;
    }
    void PressKey(Key key) {
        h.engine().BeginFrame(test::Harness::kFrame);
        h.engine().input().KeyDown(key);
        h.engine().RunFrame();
    }
};

TEST_F(ComfortHud, TheLeftHandedHudMirrorsThePauseButtonTheBoostsAndTheCounters) {
    keys::LeftHanded.Write(h.prefs(), 1);
    LoadScene();
    // A boost button on the strip's right, as the in-run shop lays them.
    GameObject& strip = *ui->boostsParent.get();
    auto& boost = h.engine().CreateObject("testBoost", &strip);
    boost.transform().SetLocalPosition({200.0f, 0.0f, 0.0f});
    boost.AddComponent<Button>().size = {80, 80};
    Play();
    ComfortSettings& settings = *ComfortSettings::instance;
    settings.SetLeftHanded(false);
    const float pause = X("pauseButton"), score = X("scoreImage"), boostX = X("testBoost");
    EXPECT_LT(pause, 288.0f);
    EXPECT_GT(score, 288.0f);
    EXPECT_EQ(ui->HighScore->align, TextAlign::Left);

    settings.SetLeftHanded(true);
    EXPECT_FLOAT_EQ(X("pauseButton"), 576.0f - pause);
    EXPECT_FLOAT_EQ(X("scoreImage"), 576.0f - score);
    EXPECT_FLOAT_EQ(X("testBoost"), 576.0f - boostX) << "the boost strip's buttons change sides";
    EXPECT_EQ(ui->HighScore->align, TextAlign::Right) << "texts read from the other side";
    ASSERT_FALSE(PressButton(h.engine(), "onPauseClicked"));
    EXPECT_EQ(Game::gameState.get(), GameState::Pause) << "the mirrored button still pauses";
}

TEST_F(ComfortHud, ThePauseKeyAndStartPauseAndResumeLikeTheButtons) {
    keys::KeyPause.Write(h.prefs(), "k");
    LoadScene();
    Play();
    PressKey(Key::P);
    EXPECT_EQ(Game::gameState.get(), GameState::Playing) << "P is not the pause key any more";
    PressKey(Key::K);
    EXPECT_EQ(Game::gameState.get(), GameState::Pause);
    h.RunFor(0.5);
    PressKey(Key::PadStart);
    h.RunFor(2.5);  // the resume countdown
    EXPECT_EQ(Game::gameState.get(), GameState::Playing);
    PressKey(Key::PadStart);
    EXPECT_EQ(Game::gameState.get(), GameState::Pause);
}

TEST(PageHud, InAPageEscapePausesARunAndDoesNothingElseWhileTheDesktopQuits) {
    struct Case {
        const char* where;
        bool inPage;
        bool playing;  // a run under way; else the menu
        GameState after;
        bool quits;
    };
    const Case cases[] = {
        {"page, menu", true, false, GameState::Start, false},
        {"page, run", true, true, GameState::Pause, false},
        {"desktop, run", false, true, GameState::Playing, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        test::Harness h;
        const auto press = [&h](Key key) {
            h.engine().BeginFrame(test::Harness::kFrame);
            h.engine().input().KeyDown(key);
            h.engine().RunFrame();
        };
        h.engine().SetHost({.canQuit = !c.inPage});
        test::LoadPlayScene(h);
        if (c.playing) test::PlayFromMenu(h);
        ASSERT_EQ(Game::gameState.get(), c.playing ? GameState::Playing : GameState::Start);
        press(Key::Escape);
        EXPECT_EQ(h.engine().quitRequested(), c.quits);
        if (c.quits) continue;
        EXPECT_EQ(Game::gameState.get(), c.after);
        // A second Escape does not resume: it presses only the pause button.
        h.RunFor(0.5);
        press(Key::Escape);
        h.RunFor(2.5);
        EXPECT_EQ(Game::gameState.get(), c.after);
        EXPECT_FALSE(h.engine().quitRequested());
    }
}

}  // namespace
}  // namespace dl
