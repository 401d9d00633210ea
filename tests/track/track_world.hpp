#pragma once
// A headless scene with just the track: the run controller (for the lanes), a main camera that the
// test moves along z itself, and the track as the play scene builds it from track data.
#include <sstream>
#include <string>
#include <vector>

#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "platform/camera.hpp"
#include "scenes/track_scene.hpp"
#include "support/harness.hpp"
#include "support/process.hpp"
#include "track/object_pooling.hpp"

namespace dl::test {

inline std::vector<ItemType> Lane(const std::string& letters) {
    std::vector<ItemType> lane;
    std::istringstream in(letters);
    for (std::string t; in >> t;) lane.push_back(*ItemFromLetter(t[0]));
    return lane;
}

inline data::BlockData Block(std::string name, const std::string& left, const std::string& center,
                             const std::string& right) {
    data::BlockData b;
    b.name = std::move(name);
    b.lanes = {Lane(left), Lane(center), Lane(right)};
    return b;
}

// One quiet block for every segment, a 100-unit segment and one pickup kind.
inline data::TrackData SmallTrack() {
    data::TrackData t;
    t.platformLength = 100.0f;
    t.firstBlock = Block("First", "N", "N", "N");
    t.blockPrefabs = {Block("Empty", "N", "N", "N")};
    t.powerUps = {{"Gem", 1}};
    return t;
}

class TrackWorld {
  public:
    explicit TrackWorld(data::TrackData track = SmallTrack(), std::uint32_t seed = 1) : h(seed) {
        data::SceneData scene;
        scene.track = std::move(track);
        h.engine().Build([&] {
            h.engine().CreateObject("UIController");
            h.engine().CreateObject("GameManager").AddComponent<GameManager>().lanePositions = {
                -5.0f, 0.0f, 5.0f};
            camera = &h.engine().CreateObject("Main Camera");
            camera->SetTag("MainCamera");
            camera->AddComponent<Camera>();
            scenes::BuildTrack(h.engine(), scene);
        });
    }

    void MoveCamera(float z) { camera->transform().SetPosition({0.0f, 4.0f, z}); }
    float CameraZ() const { return camera->transform().position().z; }
    // After the first frame, where the run controller's start-up sets the state to Start.
    void Play() {
        if (h.engine().time().frameCount() == 0) h.Step();
        Game::gameState = GameState::Playing;
    }

    // Moves the camera forward at `speed` for `seconds`, one step per frame.
    void Drive(float speed, double seconds) {
        const double end = h.engine().time().realtimeSinceStartup() + seconds - 1e-9;
        while (h.engine().time().realtimeSinceStartup() < end) {
            h.Step();
            MoveCamera(CameraZ() + speed * static_cast<float>(Harness::kFrame));
        }
    }

    // Writes the trace to a scratch file from now on; read it back with Events().
    void TraceToFile() { h.engine().trace().Open(dir / "trace.jsonl"); }
    [[nodiscard]] std::vector<nlohmann::json> Events(const std::string& name) const {
        return test::Events(ReadTrace(dir / "trace.jsonl"), name);
    }

    ScratchDir dir;
    Harness h;
    GameObject* camera = nullptr;
};

// The copies a pool has made that are placed on the track now.
inline std::vector<GameObject*> ActiveCopies(const ObjectPooling& pool) {
    std::vector<GameObject*> out;
    for (const auto& ref : pool.objectArrayList) {
        if (ref && ref->activeSelf()) out.push_back(ref.get());
    }
    return out;
}

}  // namespace dl::test
