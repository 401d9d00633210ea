#pragma once
// The game's sprites and icons, handed to the renderer through its look table: "coin", "gem",
// "pause", "play", "star", the HUD icons "score", "best", "bar", "magnet", "jetpack",
// "multiplier", "inverso", "jump", "hoverboard", "gift", "check", and "character0" ...
// "character7" (a figure of that character; "character" is the first). The plain shapes (rect,
// rounded, circle, ring) are the renderer's own.
#include <glm/vec2.hpp>
#include <string_view>
#include <vector>

#include "platform/render/ui_geometry.hpp"

namespace dl::looks {

// A render::SpriteBuilder: fills `out` (cleared first), false for a name the game has no sprite
// of.
bool BuildSprite(std::string_view sprite, glm::vec2 size, std::vector<render::ShapeTriangle>& out);
// A name an Image draws as something other than the plain rectangle: a plain shape or the game's.
[[nodiscard]] bool IsKnownSprite(std::string_view sprite) noexcept;

}  // namespace dl::looks
