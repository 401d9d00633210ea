#include "core/game.hpp"

#include <algorithm>

#include "core/stored_keys.hpp"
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
    bestScore = keys::BestScore.Read(prefs);
    boostPowerCount = keys::BoostPower.Read(prefs);
    MegnetPowerCount = keys::MegnetPower.Read(prefs);
    GemsCount = keys::GemsCount.ReadOr(prefs, keys::kHolderGems);
    Coins = keys::Coins.Read(prefs);
    IsMute = keys::IsMute.Read(prefs);
    IsBought = keys::IsBought.Read(prefs);
}

void Game::SaveGameSettings(Prefs& prefs) {
    // One commit: a crash in the middle must not leave half of the holder written.
    prefs.Transaction([&] {
        // The copies loaded at scene start may be stale: the menus, the run and other processes
        // (the prefs command) change the store without touching the holder. The stored values
        // are taken, read inside this transaction; the best score only ever rises.
        bestScore = std::max(bestScore, keys::BestScore.ReadOr(prefs, bestScore));
        boostPowerCount = keys::BoostPower.ReadOr(prefs, boostPowerCount);
        MegnetPowerCount = keys::MegnetPower.ReadOr(prefs, MegnetPowerCount);
        GemsCount = keys::GemsCount.ReadOr(prefs, GemsCount);
        Coins = keys::Coins.ReadOr(prefs, Coins);
        IsMute = keys::IsMute.ReadOr(prefs, IsMute);
        IsBought = keys::IsBought.ReadOr(prefs, IsBought);
        keys::BestScore.Write(prefs, bestScore);
        keys::BoostPower.Write(prefs, boostPowerCount);
        keys::MegnetPower.Write(prefs, MegnetPowerCount);
        keys::GemsCount.Write(prefs, GemsCount);
        keys::Coins.Write(prefs, Coins);
        keys::IsMute.Write(prefs, IsMute);
        keys::IsBought.Write(prefs, IsBought);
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
