/*
 * Drives the HUD inside a loaded play scene and checks what its texts, images and power-up bar
 * show. The fixture stores a best score and a gem count and then loads the scene, because the
 * HUD's first figures come from the store. From there a test moves the runner or starts the bar,
 * lets the harness run frames, and reads the widgets back. Within a test the run controller, the
 * store and the bar carry over from step to step, so the order of the steps matters.
 */
#include "hud/ui_controller.hpp"

#include <gtest/gtest.h>

#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "powerups/player_power_manager.hpp"
#include "runner/player_script.hpp"
#include "scenes/play_scene.hpp"
#include "support/harness.hpp"
#include "support/play_scene.hpp"

namespace dl {
namespace {

using test::Harness;

struct HudFixture : test::PlaySceneFixture {
    void SetUp() override {
        // The score cases measure against this 20, so changing it moves the point at which a run
        // beats the best.
        h.prefs().SetInt("Best Score", 20);
        h.prefs().SetInt("gemsCount", 4);
        LoadScene();
    }
    void PlaceRunnerAt(float z) {
        runner->transform().SetPosition({0.0f, 0.0f, z});
        // The HUD works its score out during a frame; read without this step, the widgets would
        // still show the old position.
        h.Step();
    }
};

TEST_F(HudFixture, StartShowsStoredFiguresAndRunStartShowsTheCounters) {
    EXPECT_EQ(ui->coinText->text(), "00");
    EXPECT_EQ(ui->score_Text->text(), "0") << "the first frame already shows the score";
    EXPECT_EQ(ui->HighScore_MP->text(), "20");
    EXPECT_EQ(ui->GemText->text(), "4");
    EXPECT_FALSE(ui->score_Text->gameObject().activeSelf());
    EXPECT_FALSE(ui->pauseButton->gameObject().activeSelf());
    GameManager::instance->StartGame();
    EXPECT_TRUE(ui->score_Text->gameObject().activeSelf());
    EXPECT_TRUE(ui->coinImage->gameObject().activeSelf());
    EXPECT_TRUE(ui->pauseButton->gameObject().activeSelf());
    EXPECT_TRUE(ui->boostsParent->activeSelf());
}

TEST_F(HudFixture, ScoreIsDistanceMinusTwoTruncatedPlusTheMultiplier) {
    struct Case {
        float z;
        int multiplier;
        int score;
    };
    // At z 10.9 the distance part is 8.9, cut to 8, and a multiplier of 4 makes it 12. At 1.5 and
    // 0 the subtraction goes below zero, yet the score stays 0.
    for (const Case& c : {Case{1.5f, 0, 0}, Case{10.9f, 0, 8}, Case{10.9f, 4, 12}, Case{0.0f, 0, 0},
                          Case{2.99f, 0, 0}}) {
        GameManager::instance->multiplierFactor = c.multiplier;
        PlaceRunnerAt(c.z);
        EXPECT_EQ(ui->score, c.score) << "z " << c.z << " multiplier " << c.multiplier;
        EXPECT_EQ(ui->score_Text->text(), std::to_string(c.score));
        // This text counts down to the stored best: a score of 12 leaves 8.
        EXPECT_EQ(ui->HighScore->text(), std::to_string(20 - c.score));
    }
    GameManager::instance->multiplierFactor = 0;
    EXPECT_EQ(GameManager::instance->links().CurrentScore(), ui->score)
        << "the run controller reads the HUD's score";
}

TEST_F(HudFixture, BestScoreIsStoredEachTimeItRisesAndNeverUnderAHigherStoredOne) {
    int writes = 0;
    h.prefs().SetWriteListener(
        [&](std::string_view key, const PrefValue&) { writes += key == "Best Score"; });
    PlaceRunnerAt(21.0f);  // score 19: not beaten
    EXPECT_EQ(writes, 0);
    PlaceRunnerAt(30.0f);  // score 28
    EXPECT_EQ(h.prefs().GetInt("Best Score"), 28);
    EXPECT_FALSE(ui->HighScore->gameObject().activeSelf());
    h.Step(3);
    EXPECT_EQ(writes, 1) << "the same score (a run that stands still) is not stored again";
    PlaceRunnerAt(31.0f);
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(h.prefs().GetInt("Best Score"), 29);
    // Another page of the game stored a higher one meanwhile: this run's lower score stays out.
    h.prefs().SetInt("Best Score", 500);
    // Counts afresh, so that only a write made by the coming frame can fail the check.
    writes = 0;
    // Score 38 beats this run's own 29 but not the 500 now in the store.
    PlaceRunnerAt(40.0f);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(h.prefs().GetInt("Best Score"), 500);
}

TEST_F(HudFixture, TimerBarRunsFromFullToEmptyOverItsDurationThenHides) {
    ui->StartLerp(7.0f, PowerKinds::Of(Power::Magnet).iconIndex);
    EXPECT_TRUE(ui->Bar->gameObject().activeSelf());
    EXPECT_TRUE(ui->powerUpImage[3]->gameObject().activeSelf());
    h.RunFor(3.5);
    EXPECT_NEAR(ui->Bar->fillAmount, 0.5f, 0.01f);
    // 7.05 s in total, just past the 7 s duration, so the frame that hides the bar has run.
    h.RunFor(3.55);
    EXPECT_FLOAT_EQ(ui->Bar->fillAmount, 0.0f);
    EXPECT_FALSE(ui->Bar->gameObject().activeSelf());
    EXPECT_FALSE(ui->powerUpImage[3]->gameObject().activeSelf());
    EXPECT_FALSE(ui->isLerping);
}

TEST_F(HudFixture, TimerBarStandsStillWhilePaused) {
    GameManager::instance->StartGame();
    ui->StartLerp(7.0f, PowerKinds::Of(Power::Multiplier).iconIndex);
    h.RunFor(1.0);
    const float fill = ui->Bar->fillAmount;
    GameManager::instance->GameIsPaused();
    // Longer than the 6 s the bar had left: had it kept running, it would be empty by now.
    h.RunFor(10.0);
    EXPECT_FLOAT_EQ(ui->Bar->fillAmount, fill);
}

TEST_F(HudFixture, StepDrainedBarRefillsAndHidesWhenStartedEmpty) {
    // Starting from empty, the coroutine refills and hides the bar before its first wait, so no
    // frame is needed before the checks.
    ui->Bar->SetFill(0.0f);
    ui->StartCoroutine(ui->EnablePowerUp(PowerKinds::Of(Power::Jump).iconIndex));
    EXPECT_FLOAT_EQ(ui->Bar->fillAmount, 1.0f);
    EXPECT_FALSE(ui->Bar->gameObject().activeSelf());

    // From full: 28 steps of 0.036 every half second, 14 s.
    ui->Bar->SetFill(1.0f);
    ui->StartCoroutine(ui->EnablePowerUp(PowerKinds::Of(Power::Jump).iconIndex));
    h.RunFor(7.0);
    // Fourteen steps leave 0.496; the tolerance is a little over one step of 0.036, so a step
    // falling just before or after the 7 s mark still passes.
    EXPECT_NEAR(ui->Bar->fillAmount, 1.0f - 14 * 0.036f, 0.04f);
    EXPECT_TRUE(ui->Bar->gameObject().activeSelf());
    h.RunFor(7.6);
    EXPECT_FALSE(ui->Bar->gameObject().activeSelf());
}

TEST_F(HudFixture, CrashHidesTheRunningBar) {
    GameManager::instance->StartGame();
    PlayerPowerManager::instance->EnableInverso();
    GameManager::instance->GameIsOver();
    EXPECT_FALSE(ui->Bar->gameObject().activeSelf());
    EXPECT_FALSE(ui->powerUpImage[1]->gameObject().activeSelf());
    EXPECT_TRUE(ui->isLerping) << "the bar run itself goes on";
}

}  // namespace
}  // namespace dl
