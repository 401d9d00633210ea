#pragma once
// The game's play scene in a harness: the game's scenes registered as the game registers them,
// "Game Play" loaded as a return to it loads it (the menu at once, no loading wait), and frames
// run until the menu has started.
#include <gtest/gtest.h>

#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "core/stored_keys.hpp"
#include "hud/ui_controller.hpp"
#include "menus/loading.hpp"
#include "powerups/player_power_manager.hpp"
#include "runner/player_script.hpp"
#include "scenes/play_scene.hpp"
#include "scenes/scene_data.hpp"
#include "support/harness.hpp"

namespace dl::test {

// The game's own scene data (lanes at -5, 0, 5, start speed 30, the real track and pickups).
inline data::SceneData GameData() { return data::LoadSceneData(DASHLINE_SOURCE_DIR "/data"); }

// Whether the menu's consent dialog is still to be answered. The game's tests play as a player who
// answered it once (it holds the game clock at 0 until then), unless they test the dialog.
enum class Consent { Answered, Due };

inline void LoadPlayScene(Harness& h, const data::SceneData& d = GameData(),
                          Consent consent = Consent::Answered) {
    if (consent == Consent::Answered && !h.prefs().HasKey(keys::ShowConsent.name))
        keys::ShowConsent.Write(h.prefs(), 1);
    scenes::RegisterScenes(h.engine(), d);
    loading::isFirst = true;
    h.engine().LoadSceneNow("Game Play");
    // The loading screen starts and shows the menu; the menu starts on the next frame.
    h.Step(2);
}

// The menu's play button, then the start countdown ("3", "2", "1", 0.7 s of real time each):
// returns once the run is Playing.
inline void PlayFromMenu(Harness& h) {
    const auto refused = scenes::PressPlay(h.engine());
    ASSERT_FALSE(refused) << *refused;
    const double pressed = h.engine().time().realtimeSinceStartup();
    while (Game::gameState != GameState::Playing &&
           h.engine().time().realtimeSinceStartup() - pressed < 3.0)
        h.Step();
    ASSERT_EQ(Game::gameState.get(), GameState::Playing) << "the countdown did not start the run";
}

// A test on the loaded play scene, with the parts most tests reach for.
struct PlaySceneFixture : ::testing::Test {
    Harness h;
    GameManager* gm = nullptr;
    PlayerScript* runner = nullptr;
    PlayerPowerManager* ppm = nullptr;
    UIController* ui = nullptr;

    // Loads the scene (the game's own data unless given) and finds the parts.
    void LoadScene(const data::SceneData& d = GameData()) {
        LoadPlayScene(h, d);
        gm = GameManager::instance;
        runner = PlayerScript::instance;
        ppm = PlayerPowerManager::instance;
        GameObject* hud = h.engine().Find("UIController");
        ui = hud ? hud->GetComponent<UIController>() : nullptr;
        ASSERT_TRUE(gm && runner && ppm && ui) << "the play scene lacks a part";
    }
    // The menu's play button and its countdown.
    void Play() { PlayFromMenu(h); }
};

}  // namespace dl::test
