#pragma once
// What a developer aid's control asked for, done at the next frame's input stage (where the
// script's and the window's input act), never in the middle of drawing the panels.
#include <functional>
#include <optional>
#include <string>

namespace dl::app {

struct DevAction {
    std::string control;  // the control's name, for the trace
    // The game's own state changes: waits while a full-screen advert suspends the game.
    bool needsGame = false;
    // Does it; the reason when nothing acted.
    std::function<std::optional<std::string>()> act;
};

}  // namespace dl::app
