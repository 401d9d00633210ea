#pragma once
// The power-up effects: which power-ups are on. The flags are read every frame by the runner,
// the input and the camera.
#include "platform/component.hpp"

namespace dl {

class PlayerPowerManager : public Component {
public:
    static inline PlayerPowerManager* instance = nullptr;

    bool isMagnetEnabled = false;
    bool isJetpackEnabled = false;  // a flight: the jetpack or the jump power-up
    bool isHoverboatEnabled = false;
    bool isMultiplierEnabled = false;
    bool isInversoEnabled = false;
    bool isBoosterEnabled = false;
    bool isJetPackJustTurnedOff = false;
    bool isPowerUpEnable = false;  // a power-up using the HUD's shared timer bar is on

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace dl
