/*
 * Sets a slanted train and two train cars end to end in the runner's lane on an otherwise empty
 * road, then steps the run until just before the last roof ends, noting the greatest height
 * reached past the slope.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/game.hpp"
#include "runner/player_script.hpp"
#include "scenes/track_templates.hpp"
#include "support/play_scene.hpp"

namespace dl {
namespace {

// A slanted train and the cars behind it, in the runner's lane: it runs up and along the roofs.
TEST(Ramp, ARunnerRunsUpASlantedTrainOntoTheCarsBehindIt) {
    test::Harness h;
    data::SceneData d;
    d.gameManager.lanePositions = {-5.0f, 0.0f, 5.0f};
    d.gameManager.playerStartSpeed = 30.0f;
    test::LoadPlayScene(h, d);
    const scenes::TrackShapes shapes;
    std::vector<std::unique_ptr<Template>> items;
    // Each template sits on the heap, so its address stays the same as the vector grows and it
    // lasts through the run.
    auto place = [&](Template t, float z) {
        items.push_back(std::make_unique<Template>(std::move(t)));
        h.engine().Instantiate(*items.back(), {0.0f, 0.0f, z}).SetActive(true);
    };
    place(scenes::MakeSlantTrainTemplate(), 40.0f);
    place(scenes::MakeTrainCarTemplate("RedTrain"), 40.0f + shapes.carLength);
    place(scenes::MakeTrainCarTemplate("GreenTrain"), 40.0f + 2.0f * shapes.carLength);
    test::PlayFromMenu(h);
    PlayerScript* runner = PlayerScript::instance;
    const float roofsEnd = 40.0f + 3.0f * shapes.carLength;
    float onRoof = 0.0f;
    // A crash leaves Playing and ends the loop early; the state check below then fails.
    while (runner->transform().position().z < roofsEnd - 1.0f &&
           Game::gameState == GameState::Playing) {
        h.Step();
        // Heights count only from one unit past the slanted train.
        if (runner->transform().position().z > 40.0f + shapes.carLength + 1.0f)
            onRoof = std::max(onRoof, runner->transform().position().y);
    }
    EXPECT_EQ(Game::gameState.get(), GameState::Playing);
    EXPECT_FLOAT_EQ(onRoof, shapes.roofHeight);
}

}  // namespace
}  // namespace dl
