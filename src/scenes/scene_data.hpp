#pragma once
// The values the play scene gives its components, read from the data directory.
#include <array>
#include <filesystem>
#include <glm/vec4.hpp>

#include "core/game_manager.hpp"
#include "scenes/menu_data.hpp"
#include "scenes/movers_data.hpp"
#include "scenes/rewards_data.hpp"
#include "scenes/track_data.hpp"

namespace dl::data {

// The run controller's tuning as the scene gives it: the component's own struct, so what the
// file leaves out keeps the component's default.
using GameManagerData = GameManagerTuning;

struct RunnerData {
    float acceleration = 0.25f;
    float maxSpeed = 60.0f;
    // The body: an upright capsule standing on its origin.
    float radius = 0.5f;
    float height = 2.0f;
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f;
    // How far the model rolls into a lane change at full sideways speed, in degrees (looks only).
    float leanDegrees = 12.0f;
    // Test aid, from the command line, never from the data file: head-on hits do not end the run
    // and the runner passes through obstacles instead of standing at a car's front.
    bool invulnerable = false;
};

struct CameraData {
    // Where the run camera is placed relative to the runner's start, and its angle.
    std::array<float, 3> position{0.0f, 4.0f, -5.0f};
    std::array<float, 3> eulerAngles{14.0f, 0.0f, 0.0f};
    float horizontalSpeed = 2.0f;
    float fieldOfView = 60.0f;
    float farClipPlane = 400.0f;
    // The picture's shake when the runner crashes: how long, and its largest nudge in units.
    float shakeSeconds = 0.35f;
    float shakeAmplitude = 0.4f;
};

struct SceneData {
    GameManagerData gameManager;
    RunnerData runner;
    CameraData camera;
    TrackData track;
    MenuData menus;
    BoostData boosts;
    RewardsData rewards;
    MoversData movers;
};

// Reads `dir`/gameplay.json, `dir`/track.json and, when there are, `dir`/menus.json,
// `dir`/boosts.json, `dir`/rewards.json and `dir`/movers.json; throws DataError naming the file
// and the field.
[[nodiscard]] SceneData LoadSceneData(const std::filesystem::path& dir);

}  // namespace dl::data
