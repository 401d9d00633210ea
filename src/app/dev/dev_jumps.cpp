#include "app/dev/dev_jumps.hpp"

#include <array>

#include "core/balance.hpp"
#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "core/stored_keys.hpp"
#include "menus/main_menu_controller.hpp"
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "powerups/player_power_manager.hpp"
#include "runner/game_play_gui.hpp"
#include "runner/player_script.hpp"
#include "track/power_up_generator.hpp"

namespace dl::app {

namespace {

constexpr int kCoins = 100;

constexpr std::array<JumpControl, 10> kControls{{
    {Jump::Coins, "+100 coins##coins"},
    {Jump::Gem, "+1 gem##gem"},
    {Jump::Magnet, "Magnet##magnet"},
    {Jump::JetPack, "JetPack##jetpack"},
    {Jump::HoverBoard, "HoverBoard##hoverboard"},
    {Jump::Multiplier, "Multiplier##multiplier"},
    {Jump::Inverso, "Inverso##inverso"},
    {Jump::SuperJump, "Jump##superjump"},
    {Jump::Crash, "Crash##crash"},
    {Jump::Revive, "Revive##revive"},
}};

bool Playing() { return Game::gameState == GameState::Playing; }

std::optional<std::string> Coins(Engine& engine) {
    if (Playing()) {
        GamePlayGUI* counter = GamePlayGUI::instance;
        if (!counter) return "no coin counter in this scene";
        for (int i = 0; i < kCoins; ++i) counter->OnCoinCollected();
        return std::nullopt;
    }
    // Out of a run, coins are banked the way a run's end banks them.
    Prefs& prefs = engine.prefs();
    (void)AddToStoredBalance(prefs, keys::Coins, kCoins);
    if (MainMenuController* menu = MainMenuController::instance) menu->UpdateCoins();
    return std::nullopt;
}

std::optional<std::string> Gem() {
    PlayerPowerManager* ppm = PlayerPowerManager::instance;
    if (!ppm) return "no power-ups in this scene";
    // A gem picked up was the pickup on screen, and the pickup clears the gate; this one was not
    // on the track, so whatever the gate said still holds.
    PowerUpGenerator* gate = PowerUpGenerator::instance;
    const bool onScreen = gate && gate->isPowerOnScreen;
    ppm->OnGemsCollected();
    if (gate) gate->isPowerOnScreen = onScreen;
    if (MainMenuController* menu = MainMenuController::instance) menu->UpdateGems();
    return std::nullopt;
}

std::optional<std::string> Power(Jump jump) {
    PlayerPowerManager* ppm = PlayerPowerManager::instance;
    if (!ppm) return "no power-ups in this scene";
    if (!Playing()) return "no run is on";
    switch (jump) {
        case Jump::Magnet:
            ppm->EnableMagnet();
            break;
        case Jump::JetPack:
            ppm->EnableJetPack();
            break;
        case Jump::HoverBoard:
            // The board's own sequence, as the space key starts it: it spends a board if there
            // is one.
            ppm->StartCoroutine(ppm->EnableHoverBoat());
            break;
        case Jump::Multiplier:
            ppm->EnableMultiplier();
            break;
        case Jump::Inverso:
            ppm->EnableInverso();
            break;
        case Jump::SuperJump:
            ppm->EnableJump();
            break;
        default:
            break;
    }
    return std::nullopt;
}

std::optional<std::string> Crash() {
    GameManager* gm = GameManager::instance;
    if (!gm) return "no run controller in this scene";
    if (!Playing()) return "no run is on";
    // What an unprotected head-on hit does, with no obstacle to clear on a revive.
    gm->GameIsOver();
    if (PlayerScript* runner = PlayerScript::instance) {
        if (Animator* a = runner->ModelAnimator()) a->SetTrigger("Die");
    }
    return std::nullopt;
}

std::optional<std::string> Revive() {
    GameManager* gm = GameManager::instance;
    if (!gm) return "no run controller in this scene";
    if (!gm->OfferOpen()) return "no revive offer is open";
    gm->saveMe();
    return std::nullopt;
}

}  // namespace

std::span<const JumpControl> JumpControls() noexcept { return kControls; }

std::optional<std::string> Perform(Engine& engine, Jump jump) {
    switch (jump) {
        case Jump::Coins:
            return Coins(engine);
        case Jump::Gem:
            return Gem();
        case Jump::Crash:
            return Crash();
        case Jump::Revive:
            return Revive();
        default:
            return Power(jump);
    }
}

}  // namespace dl::app
