/*
 * Moves a run through its states and tells the rest of the game by signals. Each transition
 * returns early when its target state already holds, so a repeated call does nothing. Static
 * callers reach the manager through `instance`, and get default tuning and a shared default
 * RunLinks when there is none.
 */
#include "core/game_manager.hpp"

#include <algorithm>

#include "platform/launch.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { GameManager::instance = nullptr; }};
}

void GameManager::Awake() { instance = this; }

void GameManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameManager::Start() {
    Game::gameState = GameState::Start;
    Game::LoadGameSettings(engine().prefs());
}

const GameManagerTuning& GameManager::Tuning() noexcept {
    static const GameManagerTuning defaults{};
    return instance ? static_cast<const GameManagerTuning&>(*instance) : defaults;
}

void GameManager::SetLinks(std::unique_ptr<RunLinks> links) noexcept { links_ = std::move(links); }

namespace {
RunLinks& NothingThere() {
    static RunLinks nothing;
    return nothing;
}
}  // namespace

RunLinks& GameManager::links() const noexcept { return links_ ? *links_ : NothingThere(); }

RunLinks& GameManager::CurrentLinks() noexcept {
    return instance ? instance->links() : NothingThere();
}

void GameManager::StartGame() {
    if (Game::gameState == GameState::Playing) return;
    Game::gameState = GameState::Playing;
    // The state is already Playing when listeners run, and the model's signal goes before the
    // HUD's.
    runStartedModel_.Emit();
    runStartedHud_.Emit();
}

void GameManager::GameIsPaused() {
    if (Game::gameState == GameState::Pause) return;
    Game::gameState = GameState::Pause;
    // Not 0: the game clock crawls, so game-time waits stretch instead of freezing forever.
    engine().time().SetTimeScale(kPausedTimeScale);
}

void GameManager::GameIsResumed() {
    if (Game::gameState == GameState::Playing) return;
    Game::gameState = GameState::Playing;
    runAnimationRequested_.Emit();
    engine().time().SetTimeScale(1.0f);
}

void GameManager::GameIsOver() {
    if (Game::gameState == GameState::GameOver) return;
    // The offer goes out while the state is still the one before the crash; the HUD's signal comes
    // after GameOver is set.
    OnCrashedShowOffer();
    crashedReviveOffer_.Emit();
    Game::gameState = GameState::GameOver;
    crashedHud_.Emit();
    // Raised before the save, which keeps the higher of this and the stored score: a run of 500
    // over a stored 300 writes 500.
    Game::bestScore = std::max(links().CurrentScore(), Game::bestScore);
    Game::GemsCount = links().InRunGems();
    Game::SaveGameSettings(engine().prefs());
}

}  // namespace dl
