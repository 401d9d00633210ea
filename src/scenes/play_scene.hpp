#pragma once
// The play scene "Game Play": the run controller and the objects the game finds by name.
#include <optional>
#include <string>

#include "platform/engine.hpp"
#include "scenes/scene_data.hpp"

namespace dl::scenes {

void BuildPlayScene(Engine& engine, const data::SceneData& data);

// The menu's play button.
inline constexpr const char* kPlayButton = "PlayButton";
// The main menu's button for an attempt at today's daily run.
inline constexpr const char* kDailyRunButton = "DailyRunButton";
// Presses it as a player would; the reason when nothing acted (the menu is not shown yet, or a
// panel is open over it).
std::optional<std::string> PressPlay(Engine& engine);

// Registers every scene of the game; the build index is the order here: the splash, then
// "Game Play" (build index 1) and "Main Menu", which both hold the menus and the run.
void RegisterScenes(Engine& engine, const data::SceneData& data);

}  // namespace dl::scenes
