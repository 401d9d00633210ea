#include "scenes/play_scene.hpp"

#include "core/game_manager.hpp"

namespace dl::scenes {

namespace {

void ApplyTuning(GameManager& gm, const data::GameManagerData& d) {
    gm.lanePositions = d.lanePositions;
    gm.playerStartSpeed = d.playerStartSpeed;
    gm.playerLeftRightSpeed = d.playerLeftRightSpeed;
    gm.jumpHeight = d.jumpHeight;
    gm.jumpHeight_P = d.jumpHeight_P;
    gm.gravity = d.gravity;
    gm.jetPackHeight = d.jetPackHeight;
    gm.speedBoostDueToJetPack = d.speedBoostDueToJetPack;
    gm.powerDuration = d.powerDuration;
    gm.gapBetweenCoins = d.gapBetweenCoins;
    gm.numberOfUpperCoins = d.numberOfUpperCoins;
    gm.platformCurveAmount = {d.platformCurveAmount[0], d.platformCurveAmount[1], d.platformCurveAmount[2],
                              d.platformCurveAmount[3]};
}

}  // namespace

void BuildPlayScene(Engine& engine, const data::SceneData& data) {
    engine.CreateObject("UIController");
    auto& gm = engine.CreateObject("GameManager").AddComponent<GameManager>();
    ApplyTuning(gm, data.gameManager);
}

void RegisterScenes(Engine& engine, const data::SceneData& data) {
    // The builders copy what they need: a scene may be rebuilt long after start-up.
    engine.RegisterScene("Game Play", [data](Engine& e) { BuildPlayScene(e, data); });
    engine.RegisterScene("Main Menu", [data](Engine& e) { BuildPlayScene(e, data); });
}

}  // namespace dl::scenes
