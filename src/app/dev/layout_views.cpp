#include "app/dev/layout_views.hpp"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace dl::app {

namespace {

constexpr int kColumns = 3;
constexpr int kRows = 6;
constexpr float kEyeHeight = 120.0f;  // above everything on the track
constexpr float kEyeSide = 80.0f;     // right of the track
constexpr float kSideBand = 9.0f;     // from the side, what lies this close to the middle

// The view matrices below map the world's (x right, y up, z ahead) onto GL's view space by a
// permutation with determinant -1, as the game's own views do (they flip z), so the renderer's
// face culling holds for them too.

render::CameraView Above(float zFrom, float length) {
    render::CameraView v;
    v.flat = true;
    v.position = {0.0f, kEyeHeight, zFrom};
    v.forward = {0.0f, -1.0f, 0.0f};
    v.farClip = length + kEyeHeight + 20.0f;
    glm::mat4 m(0.0f);
    m[0][0] = 1.0f;  // view x = world x
    m[2][1] = 1.0f;  // view y = z - zFrom
    m[3][1] = -zFrom;
    m[1][2] = 1.0f;  // view z = y - eye height (the eye looks down view -z)
    m[3][2] = -kEyeHeight;
    m[3][3] = 1.0f;
    v.view = m;
    v.projection = glm::ortho(-LayoutPlan::kHalfWidth, LayoutPlan::kHalfWidth, 0.0f, length, 0.5f,
                              kEyeHeight + 20.0f);
    return v;
}

render::CameraView Side(float zFrom, float length, float yBottom, float height) {
    render::CameraView v;
    v.flat = true;
    v.position = {kEyeSide, yBottom, zFrom};
    v.forward = {-1.0f, 0.0f, 0.0f};
    v.farClip = length + kEyeSide + 20.0f;
    glm::mat4 m(0.0f);
    m[2][0] = 1.0f;  // view x = z - zFrom
    m[3][0] = -zFrom;
    m[1][1] = 1.0f;  // view y = y - yBottom
    m[3][1] = -yBottom;
    m[0][2] = 1.0f;  // view z = x - eye (the eye looks down view -z, towards -x)
    m[3][2] = -kEyeSide;
    m[3][3] = 1.0f;
    v.view = m;
    // Only the lanes' band: the scenery beside the track would hide what stands in them.
    v.projection =
        glm::ortho(0.0f, length, 0.0f, height, kEyeSide - kSideBand, kEyeSide + kSideBand);
    return v;
}

}  // namespace

LayoutPlan FromAbove(float zStart) {
    LayoutPlan plan;
    plan.fromAbove = true;
    plan.zStart = zStart;
    const int width = LayoutPlan::kWidth / kColumns;
    plan.pixelsPerUnit = static_cast<float>(width) / (2.0f * LayoutPlan::kHalfWidth);
    plan.stripLength = LayoutPlan::kLength / kColumns;
    for (int k = 0; k < kColumns; ++k) {
        const float zFrom = zStart + static_cast<float>(k) * plan.stripLength;
        plan.strips.push_back(
            {Above(zFrom, plan.stripLength), {k * width, 0}, {width, LayoutPlan::kHeight}, zFrom});
    }
    return plan;
}

LayoutPlan FromTheSide(float zStart) {
    LayoutPlan plan;
    plan.fromAbove = false;
    plan.zStart = zStart;
    plan.stripLength = LayoutPlan::kLength / kRows;
    plan.pixelsPerUnit = static_cast<float>(LayoutPlan::kWidth) / plan.stripLength;
    plan.yBottom = -1.0f;
    const int height = LayoutPlan::kHeight / kRows;
    const float tall = static_cast<float>(height) / plan.pixelsPerUnit;
    for (int r = 0; r < kRows; ++r) {
        const float zFrom = zStart + static_cast<float>(r) * plan.stripLength;
        plan.strips.push_back({Side(zFrom, plan.stripLength, plan.yBottom, tall),
                               {0, r * height},
                               {LayoutPlan::kWidth, height},
                               zFrom});
    }
    return plan;
}

std::optional<glm::ivec2> LayoutPlan::PixelOf(glm::vec3 world) const {
    const float along = world.z - zStart;
    if (along < 0.0f || along >= stripLength * static_cast<float>(strips.size()))
        return std::nullopt;
    const LayoutStrip& s = strips[static_cast<std::size_t>(along / stripLength)];
    const float into = (world.z - s.zFrom) * pixelsPerUnit;
    glm::vec2 p;
    if (fromAbove) {
        p = {static_cast<float>(s.origin.x) + (world.x + kHalfWidth) * pixelsPerUnit,
             static_cast<float>(s.origin.y + s.size.y) - into};
    } else {
        p = {static_cast<float>(s.origin.x) + into,
             static_cast<float>(s.origin.y + s.size.y) - (world.y - yBottom) * pixelsPerUnit};
    }
    return glm::ivec2(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
}

}  // namespace dl::app
