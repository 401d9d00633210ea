#pragma once
// The splash scene the app starts in: the game's name and logo, then a fade to "Game Play".
#include "platform/engine.hpp"

namespace dl::scenes {

inline constexpr const char* kSplashScene = "Splash";

void BuildSplashScene(Engine& engine);

}  // namespace dl::scenes
