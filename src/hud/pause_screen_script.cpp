/*
 * Slides a pause board in and out with position tweens and schedules its destruction once one of
 * its buttons is pressed. Resuming also sets the game state back to Playing. Start registers the
 * board in a static pointer, and OnDestroy clears it only if it still names this board.
 */
#include "hud/pause_screen_script.hpp"

#include "core/game.hpp"
#include "platform/engine.hpp"
#include "platform/launch.hpp"
#include "platform/tween.hpp"

namespace dl {

namespace {
// The board's moves: one position tween in real time, with a back easing.
void MoveBoard(GameObject& board, glm::vec3 to, Ease ease) {
    TweenTo t;
    t.to = to;
    t.duration = PauseScreenScript::kMoveSeconds;
    t.ease = ease;
    Tweener::Move(board, std::move(t));
}

const LaunchReset launchReset{[] { PauseScreenScript::instance = nullptr; }};
}  // namespace

void PauseScreenScript::Start() {
    instance = this;
    transform().SetPosition({-20.0f, 0.0f, 3.0f});
}

void PauseScreenScript::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void PauseScreenScript::BringItForward() {
    // Placed at a fixed point first, so the slide starts from the same spot wherever the board was
    // left.
    transform().SetLocalPosition({6.0f, 0.0f, 2.0f});
    MoveBoard(gameObject(), {-20.0f, 20.0f, 2.0f}, Ease::OutBack);
}

void PauseScreenScript::SendItBack() {
    MoveBoard(gameObject(), {-14.0f, 20.0f, 2.0f}, Ease::InBack);
}

void PauseScreenScript::ResumeButtonClicked() {
    SendItBack();
    Game::gameState = GameState::Playing;
    DestroyPauseScreen();
}

void PauseScreenScript::RestartButtonClicked() {
    MoveBoard(gameObject(), {-26.0f, 20.0f, 2.0f}, Ease::InBack);
    DestroyPauseScreen();
}

void PauseScreenScript::MainMenuButtonClicked() { RestartButtonClicked(); }

// The delay of 1.0 second is longer than the 0.8 second move, so the board finishes its slide
// before it goes.
void PauseScreenScript::DestroyPauseScreen() { engine().Destroy(gameObject(), kDestroyAfter); }

}  // namespace dl
