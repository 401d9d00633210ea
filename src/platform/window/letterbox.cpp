/*
 * Fits the reference screen into a window and carries pointer positions back the other way.
 * FitReference finds the scale and corner, WindowToReference undoes them and flips y, and
 * InsideReference then tells the picture from the bars.
 */
#include "platform/window/letterbox.hpp"

#include <algorithm>
#include <glm/common.hpp>

#include "platform/input.hpp"

namespace dl {

Letterbox FitReference(glm::vec2 windowSize) noexcept {
    const glm::vec2 reference{Input::kScreenWidth, Input::kScreenHeight};
    Letterbox box;
    if (windowSize.x <= 0 || windowSize.y <= 0) return box;
    // The smaller ratio fits both ways: a 1152 x 1024 window gives 2 and 1, so the scale is 1 and
    // 288 units stay free on each side.
    box.scale = std::min(windowSize.x / reference.x, windowSize.y / reference.y);
    box.size = reference * box.scale;
    box.origin = (windowSize - box.size) * 0.5f;
    return box;
}

glm::ivec2 FitWindow(glm::ivec2 wanted, glm::ivec2 workArea, glm::ivec2 frame) noexcept {
    const glm::ivec2 room = workArea - frame;
    if (wanted.x <= 0 || wanted.y <= 0 || room.x <= 0 || room.y <= 0) return glm::max(wanted, 1);
    // The 1.0 rules out enlarging: 576 x 1024 wanted in 1000 x 768 of room gives 0.75, so 432 x
    // 768.
    const double scale = std::min(
        {1.0, static_cast<double>(room.x) / wanted.x, static_cast<double>(room.y) / wanted.y});
    // Rounded down, so the picture never spills over the area by a pixel.
    return glm::max(glm::ivec2(static_cast<int>(wanted.x * scale + 1e-9),
                               static_cast<int>(wanted.y * scale + 1e-9)),
                    1);
}

glm::vec2 WindowToReference(glm::vec2 p, glm::vec2 windowSize) noexcept {
    const Letterbox box = FitReference(windowSize);
    // A window without area maps every point to the middle of the screen.
    if (box.size.x <= 0) return {Input::kScreenWidth / 2, Input::kScreenHeight / 2};
    const glm::vec2 local = (p - box.origin) / box.scale;
    return {local.x, Input::kScreenHeight - local.y};
}

bool InsideReference(glm::vec2 r) noexcept {
    return r.x >= 0 && r.x <= Input::kScreenWidth && r.y >= 0 && r.y <= Input::kScreenHeight;
}

}  // namespace dl
