#pragma once
// The run's coin counter.
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/signal.hpp"

namespace dl {

// Keeps the run's coin count and pays a hoverboard for the 2000th coin.
class GamePlayGUI : public Component {
  public:
    static inline GamePlayGUI* instance = nullptr;
    static constexpr int kHoverboardBonusAt = 2000;

    int coinsCollected = 0;

    void Awake() override;
    void OnDestroy() override;
    void OnCoinCollected();

    // The run's coin count after each coin, for the HUD.
    [[nodiscard]] Sink<int> coinsChanged() { return coinsChanged_.sink(); }

  private:
    Signal<int> coinsChanged_;
};

}  // namespace dl
