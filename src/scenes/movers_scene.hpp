#pragma once
// The chaser, the movers and the booster's autopilot, built from movers.json.
#include "platform/engine.hpp"
#include "scenes/movers_data.hpp"

namespace dl {
class PlayerPowerManager;
}

namespace dl::scenes {

// The chaser behind the runner, with its model; nothing when the data has none.
void BuildChaser(Engine& engine, const data::ChaserData& chaser);
// The lane autopilot on the runner; the booster flag goes to the power-up effects.
void AddAutopilot(GameObject& runner, PlayerPowerManager& powers,
                  const data::AutopilotData& autopilot);
// The movers that live in the scene itself or under the run camera.
void BuildMovers(Engine& engine, const std::vector<data::MoverData>& movers, GameObject* camera);
// The segment template with the segment movers added to every copy.
[[nodiscard]] Template WithSegmentMovers(Template segment,
                                         const std::vector<data::MoverData>& movers);
// One mover's object under `parent` (or at the scene's top level).
GameObject& MakeMover(Engine& engine, const data::MoverData& mover, GameObject* parent);

}  // namespace dl::scenes
