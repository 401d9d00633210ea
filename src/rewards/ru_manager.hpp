#pragma once
// The rate-us prompt of the game-over screen. Until the player has chosen to rate the game, each
// game over shows it with one chance in two (from the game's seeded random source); while it is
// shown it replaces the game-over panel. Rate records the choice at once, opens the store page and
// goes home; Not now puts the game-over panel back. Both buttons are dead during the prompt's one
// second of closing, so a double tap cannot act twice.
//
// The prompt sits under the in-run interface's layer: the scene hands it the game-over panel, and
// the way home is its announcement, which the scene connects to the interface's Home.
#include <string>

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/signal.hpp"
#include "platform/task.hpp"
#include "platform/ui.hpp"

namespace dl {

class RU_Manager : public Component {
  public:
    static inline RU_Manager* instance = nullptr;
    static constexpr float kCloseSeconds = 1.0f;  // real time

    // --- what the scene gives ---
    ObjectRef gameOverPanel;
    ObjectRef rateUsPanel;  // with an OpenCloseAnimation
    Button* rate = nullptr;
    Button* notNow = nullptr;
    std::string storePageAddress;  // a web address

    // A copy of the stored "ShowRateUs": 1 once the player chose to rate.
    int showRateUs = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void RateUsEvent();
    void RateUsClicked();
    void NotNow();
    void Rate();

    // Rate's way back to the main menu.
    [[nodiscard]] Sink<> homeRequested() { return homeRequested_.sink(); }

  private:
    Task RateUsClickedE();
    Task NotNowE();
    void SetButtons(bool interactable);
    void Toggle();

    Signal<> homeRequested_;
};

}  // namespace dl
