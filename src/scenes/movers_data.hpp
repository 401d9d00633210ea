#pragma once
// The chaser, the small movers on scene objects and the booster's lane autopilot, as the scene
// gives them: `dir`/movers.json. The file is optional; without it there is a chaser at its
// defaults, no movers, and the booster is off.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "looks/mesh_kind.hpp"
#include "platform/physics_components.hpp"
#include "platform/visual.hpp"

namespace dl::data {

struct ChaserData {
    bool present = true;
    // Where the chaser stands before its start moves it behind the runner.
    std::array<float, 3> position{0.0f, 0.0f, -20.0f};
    // The scene object whose angle the chaser sets at start; empty: none.
    std::string mainCamera;
    int model = 5;  // which of the eight character looks
};

struct AutopilotData {
    float maxDistance = 30.0f;
    std::uint32_t layerMask = layers::Obstacle;
    bool isBoosterEnabled = false;
};

struct DriftData {
    std::array<float, 3> direction{0.0f, 0.0f, 0.0f};
    float speed = 1.0f;
};

struct SwingData {
    bool translate = true;
    float speed = 3.0f;
    float angle = 0.0f;
    float distance = 1.0f;
    int direction = -1;
    bool startFromBeginning = false;
    bool randomDirection = true;
};

struct SpinData {
    bool rotate = true;
    float speed = 1.0f;
};

// Where a mover's object lives: once in the scene, on every platform segment (moving with it as it
// is recycled), or under the run camera (so it stays in view).
enum class MoverHost : std::uint8_t { Scene, Segment, Camera };

struct MoverData {
    std::string name;
    MoverHost on = MoverHost::Scene;
    MeshKind look = MeshKind::Burst;
    int variant = 0;
    std::array<float, 3> position{0.0f, 0.0f, 0.0f};  // local to its host
    std::array<float, 3> size{1.0f, 1.0f, 1.0f};
    std::array<float, 4> color{1.0f, 1.0f, 1.0f, 1.0f};
    std::optional<DriftData> drift;  // SimpleTranslation
    std::optional<SwingData> swing;  // TranslationScript
    std::optional<SpinData> spin;    // RotationScript
};

struct MoversData {
    ChaserData chaser;
    AutopilotData autopilot;
    std::vector<MoverData> movers;
};

// Throws DataError naming the file and the field; a missing file gives the defaults.
[[nodiscard]] MoversData LoadMoversData(const std::filesystem::path& path);

// The layer of that name ("Default", "Player", "Obstacle", "Ground", "Pickup").
[[nodiscard]] std::optional<std::uint32_t> LayerFromName(std::string_view name);

}  // namespace dl::data
