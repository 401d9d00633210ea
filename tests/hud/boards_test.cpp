/*
 * Runs the pause board and the game over board on a bare harness engine, without the play scene.
 * Each test creates its board, steps a frame and reaches the script through its static instance,
 * then checks positions over time and what the buttons lead to.
 */
#include <gtest/gtest.h>

#include "core/game.hpp"
#include "hud/game_over_popup_script.hpp"
#include "hud/pause_screen_script.hpp"
#include "support/harness.hpp"

namespace dl {
namespace {

using test::Harness;

TEST(PauseBoard, SlidesInOvershootingAndGoesAwayASecondAfterResume) {
    Harness h;
    auto& board = h.engine().CreateObject("PauseBoard");
    auto& script = board.AddComponent<PauseScreenScript>();
    h.Step();
    EXPECT_EQ(PauseScreenScript::instance, &script);
    EXPECT_EQ(board.transform().position(), glm::vec3(-20, 0, 3));

    script.BringItForward();
    EXPECT_EQ(board.transform().position(), glm::vec3(6, 0, 2));
    float leftmost = 6.0f;
    for (int i = 0; i < 60; ++i) {
        h.Step();
        // Sampled every frame: the board is back at -20 by the time it rests, so the end position
        // alone would not show the overshoot.
        leftmost = std::min(leftmost, board.transform().position().x);
    }
    EXPECT_LT(leftmost, -20.0f) << "ease-out-back overshoots";
    EXPECT_NEAR(board.transform().position().x, -20.0f, 1e-3f);
    EXPECT_NEAR(board.transform().position().y, 20.0f, 1e-3f);

    // The object is destroyed later in the test, after which only this reference may be asked: it
    // then tests false, while `board` would dangle.
    const ObjectRef ref = board.ref();
    script.ResumeButtonClicked();
    EXPECT_EQ(Game::gameState.get(), GameState::Playing);
    h.RunFor(0.9);
    ASSERT_TRUE(ref);
    EXPECT_NEAR(board.transform().position().x, -14.0f, 0.2f);
    h.RunFor(0.2);
    EXPECT_FALSE(ref) << "destroyed 1 s after resume";
}

TEST(GameOverBoard, PlacesItselfAndItsButtonsLoadScenes) {
    Harness h;
    int plays = 0, menus = 0;
    h.engine().RegisterScene("Game Play", [&](Engine& e) {
        ++plays;
        e.CreateObject("board").AddComponent<GameOverPopupScript>();
    });
    h.engine().RegisterScene("Main Menu", [&](Engine&) { ++menus; });
    h.engine().LoadSceneNow("Game Play");
    h.Step();
    ASSERT_NE(GameOverPopupScript::instance, nullptr);
    EXPECT_EQ(GameOverPopupScript::instance->transform().position(), glm::vec3(-50, 0, 0));
    GameOverPopupScript::instance->RestartButtonClicked();
    h.Step();
    // The direct load made plays 1 and the restart's load makes it 2.
    EXPECT_EQ(plays, 2);
    GameOverPopupScript::instance->MainMenuButtonClicked();
    h.Step();
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(GameOverPopupScript::instance, nullptr);
}

}  // namespace
}  // namespace dl
