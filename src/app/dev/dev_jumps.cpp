#include "app/dev/dev_jumps.hpp"

#include <array>

#include "core/balances.hpp"
#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "core/stored_keys.hpp"
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "powerups/player_power_manager.hpp"
#include "runner/game_play_gui.hpp"
#include "runner/player_script.hpp"
#include "track/power_up_generator.hpp"

namespace dl::app {

namespace {

constexpr int kCoins = 100;

bool Playing() { return Game::gameState == GameState::Playing; }

std::optional<std::string> Coins(Engine& engine) {
    if (Playing()) {
        GamePlayGUI* counter = GamePlayGUI::instance;
        if (!counter) return "no coin counter in this scene";
        for (int i = 0; i < kCoins; ++i) counter->OnCoinCollected();
        return std::nullopt;
    }
    // Out of a run, coins are banked the way a run's end banks them.
    (void)Balances::Of(engine).Add(Balance::Coins, kCoins);
    return std::nullopt;
}

std::optional<std::string> Gem(Engine&) {
    PlayerPowerManager* ppm = PlayerPowerManager::instance;
    if (!ppm) return "no power-ups in this scene";
    // A gem picked up was the pickup on screen, and the pickup clears the gate; this one was not
    // on the track, so whatever the gate said still holds.
    PowerUpGenerator* gate = PowerUpGenerator::instance;
    const bool onScreen = gate && gate->isPowerOnScreen;
    ppm->OnGemsCollected();
    if (gate) gate->isPowerOnScreen = onScreen;
    return std::nullopt;
}

// A power-up started as its pickup starts it, during a run.
template <void (*Start)(PlayerPowerManager&)>
std::optional<std::string> Power(Engine&) {
    PlayerPowerManager* ppm = PlayerPowerManager::instance;
    if (!ppm) return "no power-ups in this scene";
    if (!Playing()) return "no run is on";
    Start(*ppm);
    return std::nullopt;
}

void Magnet(PlayerPowerManager& ppm) { ppm.EnableMagnet(); }
void JetPack(PlayerPowerManager& ppm) { ppm.EnableJetPack(); }
// The board's own sequence, as the space key starts it: it spends a board if there is one.
void HoverBoard(PlayerPowerManager& ppm) { ppm.StartCoroutine(ppm.EnableHoverBoat()); }
void Multiplier(PlayerPowerManager& ppm) { ppm.EnableMultiplier(); }
void Inverso(PlayerPowerManager& ppm) { ppm.EnableInverso(); }
void SuperJump(PlayerPowerManager& ppm) { ppm.EnableJump(); }

std::optional<std::string> Crash(Engine&) {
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

std::optional<std::string> Revive(Engine&) {
    GameManager* gm = GameManager::instance;
    if (!gm) return "no run controller in this scene";
    if (!gm->OfferOpen()) return "no revive offer is open";
    gm->saveMe();
    return std::nullopt;
}

struct JumpAction {
    JumpControl control;
    std::optional<std::string> (*act)(Engine&);
};

// Every jump once: its control and what it does, in the dialog's order.
constexpr std::array<JumpAction, 10> kJumps{{
    {{Jump::Coins, "+100 coins##coins"}, Coins},
    {{Jump::Gem, "+1 gem##gem"}, Gem},
    {{Jump::Magnet, "Magnet##magnet"}, Power<Magnet>},
    {{Jump::JetPack, "JetPack##jetpack"}, Power<JetPack>},
    {{Jump::HoverBoard, "HoverBoard##hoverboard"}, Power<HoverBoard>},
    {{Jump::Multiplier, "Multiplier##multiplier"}, Power<Multiplier>},
    {{Jump::Inverso, "Inverso##inverso"}, Power<Inverso>},
    {{Jump::SuperJump, "Jump##superjump"}, Power<SuperJump>},
    {{Jump::Crash, "Crash##crash"}, Crash},
    {{Jump::Revive, "Revive##revive"}, Revive},
}};

constexpr std::array<JumpControl, kJumps.size()> Controls() {
    std::array<JumpControl, kJumps.size()> out{};
    for (std::size_t i = 0; i < kJumps.size(); ++i) out[i] = kJumps[i].control;
    return out;
}
constexpr std::array<JumpControl, kJumps.size()> kControls = Controls();

}  // namespace

std::span<const JumpControl> JumpControls() noexcept { return kControls; }

std::optional<std::string> Perform(Engine& engine, Jump jump) {
    for (const JumpAction& j : kJumps) {
        if (j.control.jump == jump) return j.act(engine);
    }
    return "no such jump";
}

}  // namespace dl::app
