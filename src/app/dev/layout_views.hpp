#pragma once
// The layout views of the multi-camera screenshot: the track ahead from straight above and from
// the right-hand side, drawn flat (no bend, no haze) and without perspective, so that lanes,
// lengths and heights can be read off the picture. The stretch is longer than one picture is
// tall, so it is folded: from above into columns side by side (ahead is up, each column going on
// from the top of the one to its left), from the side into rows (ahead is to the right, each row
// going on from the end of the one above).
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <vector>

#include "platform/render/draw_list.hpp"

namespace dl::app {

struct LayoutStrip {
    render::CameraView view;
    glm::ivec2 origin{0};  // its top left corner in the picture
    glm::ivec2 size{0};
    float zFrom = 0.0f;  // the world z at its start
};

struct LayoutPlan {
    static constexpr int kWidth = 576;
    static constexpr int kHeight = 1024;
    // How much of the track one picture shows, from its start.
    static constexpr float kLength = 512.0f;
    // Across the track: the three lanes and the ground beside them, not the scenery.
    static constexpr float kHalfWidth = 16.0f;

    bool fromAbove = true;
    float zStart = 0.0f;
    float pixelsPerUnit = 1.0f;
    float stripLength = 0.0f;  // world units along z per strip
    float yBottom = 0.0f;      // from the side: the height at the bottom of each row
    std::vector<LayoutStrip> strips;

    // Where a world point lands in the picture; nullopt outside the stretch.
    [[nodiscard]] std::optional<glm::ivec2> PixelOf(glm::vec3 world) const;
};

// From above: three columns of 192 x 1024 pixels, six pixels a unit.
[[nodiscard]] LayoutPlan FromAbove(float zStart);
// From the right-hand side: six rows of 576 x 170 pixels.
[[nodiscard]] LayoutPlan FromTheSide(float zStart);

}  // namespace dl::app
