#pragma once
// The buttons' icons: a gear, a cross, arrows, chevrons, a speaker on and off, a house, a turn
// back to the start, play on. Each is drawn in one colour (the shape's tint is white, so the
// caller's colour is the icon's: the label's ink on the theme's buttons), in a box of the given
// size centred on the origin.
#include <glm/vec2.hpp>
#include <string_view>
#include <vector>

#include "platform/render/ui_geometry.hpp"

namespace dl::render {

// Whether `name` is one of the icons below.
[[nodiscard]] bool IsIcon(std::string_view name) noexcept;
// Appends the icon's triangles; false (nothing added) for a name that is no icon.
bool BuildIcon(std::string_view name, glm::vec2 size, std::vector<ShapeTriangle>& out);
// Whether a picture is drawn in one colour, so that a button draws it in its label's ink (the
// icons); the game's pictures (a coin, a gem) keep their own colours.
[[nodiscard]] bool IsInkIcon(std::string_view name) noexcept;

void GearIcon(glm::vec2 size, std::vector<ShapeTriangle>& out);
void CloseIcon(glm::vec2 size, std::vector<ShapeTriangle>& out);
void BackIcon(glm::vec2 size, std::vector<ShapeTriangle>& out);
void ChevronIcon(glm::vec2 size, bool right, std::vector<ShapeTriangle>& out);
void SoundIcon(glm::vec2 size, bool on, std::vector<ShapeTriangle>& out);
void HomeIcon(glm::vec2 size, std::vector<ShapeTriangle>& out);
void RestartIcon(glm::vec2 size, std::vector<ShapeTriangle>& out);
// The pause sign (two bars) and the play sign (a triangle filling its box).
void PauseIcon(glm::vec2 size, std::vector<ShapeTriangle>& out);
void PlayIcon(glm::vec2 size, std::vector<ShapeTriangle>& out);
// Play on: a triangle pointing right, the size of the icons beside it.
void ResumeIcon(glm::vec2 size, std::vector<ShapeTriangle>& out);

}  // namespace dl::render
