#pragma once
// The play scene "Game Play": the run controller and the objects the game finds by name.
#include "platform/engine.hpp"
#include "scenes/scene_data.hpp"

namespace dl::scenes {

void BuildPlayScene(Engine& engine, const data::SceneData& data);

// Switches on camera follow and swipe input and starts the run, as the menu's play button will.
void StartRunFromMenu(Engine& engine);

// Registers every scene of the game; the build index is the order here. "Main Menu" and build
// index 1 both lead to the play scene, where the menu lives.
void RegisterScenes(Engine& engine, const data::SceneData& data);

}  // namespace dl::scenes
