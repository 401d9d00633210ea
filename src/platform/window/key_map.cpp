/*
 * Translates a GLFW key code to the game's own key through a switch for the named keys and an
 * offset for the letters, and yields an empty optional for the rest.
 */
#include "platform/window/key_map.hpp"

#include <GLFW/glfw3.h>

namespace dl {

std::optional<Key> KeyFromGlfw(int k) noexcept {
    switch (k) {
        case GLFW_KEY_SPACE:
            return Key::Space;
        case GLFW_KEY_ESCAPE:
            return Key::Escape;
        case GLFW_KEY_LEFT:
            return Key::Left;
        case GLFW_KEY_RIGHT:
            return Key::Right;
        case GLFW_KEY_UP:
            return Key::Up;
        case GLFW_KEY_DOWN:
            return Key::Down;
        case GLFW_KEY_F12:
            return Key::F12;
        case GLFW_KEY_F1:
            return Key::F1;
        case GLFW_KEY_F2:
            return Key::F2;
        case GLFW_KEY_F11:
            return Key::F11;
        case GLFW_KEY_BACKSPACE:
            return Key::Backspace;
        case GLFW_KEY_ENTER:
        // Both enter keys give the same game key.
        case GLFW_KEY_KP_ENTER:
            return Key::Enter;
        default:
            break;
    }
    // Needs the letters of Key to be consecutive from A, as GLFW's are: GLFW_KEY_C is 2 past
    // GLFW_KEY_A, so it becomes the value 2 past Key::A.
    if (k >= GLFW_KEY_A && k <= GLFW_KEY_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (k - GLFW_KEY_A));
    return std::nullopt;
}

}  // namespace dl
