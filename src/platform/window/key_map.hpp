#pragma once
// GLFW key codes to the game's keys: arrows, letters (so WASD and P), space, escape, F12 and the
// developer aids' F1, F2 and F11.
#include <optional>

#include "platform/input.hpp"

namespace dl {

[[nodiscard]] std::optional<Key> KeyFromGlfw(int glfwKey) noexcept;

}  // namespace dl
