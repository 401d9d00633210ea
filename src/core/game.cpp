#include "core/game.hpp"

#include "platform/launch.hpp"

namespace dl {

namespace {
Game::StateListener& Listener() {
    static Game::StateListener listener;
    return listener;
}

const LaunchReset launchReset{[] { Game::ResetForLaunch(); }};
}  // namespace

GameStateField& GameStateField::operator=(GameState to) {
    const GameState from = value_;
    value_ = to;
    if (from != to && Listener()) Listener()(from, to);
    return *this;
}

void Game::SetStateListener(StateListener listener) { Listener() = std::move(listener); }

void Game::LoadGameSettings(Prefs& prefs) {
    bestScore = prefs.GetInt(keys::BestScore, 0);
    boostPowerCount = prefs.GetInt(keys::BoostPower, 0);
    MegnetPowerCount = prefs.GetInt(keys::MegnetPower, 0);
    GemsCount = prefs.GetInt(keys::GemsCount, 2);
    Coins = prefs.GetInt(keys::Coins, 0);
    IsMute = prefs.GetInt(keys::IsMute, 0);
    IsBought = prefs.GetInt(keys::IsBought, 0);
}

void Game::SaveGameSettings(Prefs& prefs) {
    // The menus change "Coins", "isMute" and "isBought" in the store without touching the holder,
    // so the copies loaded at scene start may be stale: take the stored values before writing.
    Coins = prefs.GetInt(keys::Coins, Coins);
    IsMute = prefs.GetInt(keys::IsMute, IsMute);
    IsBought = prefs.GetInt(keys::IsBought, IsBought);
    // One commit: a crash in the middle must not leave half of the holder written.
    prefs.Transaction([&] {
        prefs.SetInt(keys::BestScore, bestScore);
        prefs.SetInt(keys::BoostPower, boostPowerCount);
        prefs.SetInt(keys::MegnetPower, MegnetPowerCount);
        prefs.SetInt(keys::GemsCount, GemsCount);
        prefs.SetInt(keys::Coins, Coins);
        prefs.SetInt(keys::IsMute, IsMute);
        prefs.SetInt(keys::IsBought, IsBought);
    });
}

void Game::Reset(Prefs& prefs) {
    prefs.Transaction([&] {
        prefs.DeleteAll();
        bestScore = 0;
        SaveGameSettings(prefs);
    });
}

void Game::ResetForLaunch() {
    Listener() = nullptr;
    gameState = GameState::None;
    bestScore = 0;
    boostPowerCount = 0;
    MegnetPowerCount = 0;
    GemsCount = 2;
    Coins = 0;
    IsMute = 0;
    IsBought = 0;
}

std::string_view ToString(GameState state) noexcept {
    switch (state) {
        case Game::GameState::None:
            return "None";
        case Game::GameState::Start:
            return "Start";
        case Game::GameState::Playing:
            return "Playing";
        case Game::GameState::Pause:
            return "Pause";
        case Game::GameState::GameOver:
            return "GameOver";
    }
    return "None";
}

}  // namespace dl
