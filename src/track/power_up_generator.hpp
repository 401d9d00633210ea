#pragma once
// Offers a pickup at every new spawn point of the track, one at a time: `isPowerOnScreen` is the
// gate, closed while a pickup is out or a power-up runs.
#include <functional>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/component.hpp"
#include "platform/engine.hpp"

namespace dl {

class PowerUpGenerator : public Component {
  public:
    static inline PowerUpGenerator* instance = nullptr;

    // The pickup templates; one listed twice is drawn twice as often.
    std::vector<const Template*> powerUps;
    bool isPowerOnScreen = false;
    // The power-up effects' booster flag: while it is on no pickup is placed. The scene wires it
    // to the power-up effects; unwired it reads false.
    std::function<bool()> isBoosterEnabled;

    void Awake() override;
    void OnDestroy() override;

    void GenerateRandomPower(glm::vec3 position);
};

}  // namespace dl
