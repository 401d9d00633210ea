#pragma once
// The game's play scene in a harness: registered under the names the game uses, loaded, and one
// frame run so every component has started.
#include "scenes/play_scene.hpp"
#include "scenes/scene_data.hpp"
#include "support/harness.hpp"

namespace dl::test {

// The game's own scene data (lanes at -5, 0, 5, start speed 30, the real track and pickups).
inline data::SceneData GameData() { return data::LoadSceneData(DASHLINE_SOURCE_DIR "/data"); }

inline void LoadPlayScene(Harness& h, const data::SceneData& d = GameData()) {
    h.engine().RegisterScene("Game Play", [d](Engine& e) { scenes::BuildPlayScene(e, d); });
    h.engine().RegisterScene("Main Menu", [d](Engine& e) { scenes::BuildPlayScene(e, d); });
    h.engine().LoadSceneNow("Game Play");
    h.Step();
}

}  // namespace dl::test
