#pragma once
// The in-run boost buttons and the in-run boost store. A boost button with stock starts its
// power-up and spends one (the hoverboard spends its own); with none it pauses the run and opens
// the store showing only that boost's buy button. Closing the store resumes the run after a second
// of real time and the 3-2-1 countdown. It sits on the in-run interface's object.
#include <functional>
#include <string_view>

#include "platform/component.hpp"

namespace dl {

struct IntKey;
class PlayerPowerManager;
class UIController;

class BoostsManager : public Component {
  public:
    // Each takes the index of its boost's buy button in the store.
    void ActiveHoverboard(int index);
    void ActiveJetpack(int index);
    void ActiveMagnet(int index);
    void IngameStoreCloseClick();

  private:
    [[nodiscard]] UIController* Hud() const;
    // Boosts act during a run only: a press on the crash screen would spend one for nothing.
    [[nodiscard]] bool Playing(std::string_view boost) const;
    // A boost button: with `stock` above zero, `start` (the power-up and its spending) and a trace
    // line; with none, the store at `index`.
    void Activate(const IntKey& stock, int index,
                  void (*start)(BoostsManager&, PlayerPowerManager*));
    void OpenStore(int index);
    // Runs `start` (which spends one) when the stored `stock` holds one; whether it did.
    bool UseOne(const IntKey& stock, const std::function<void()>& start);

    TaskHandle closing_;
};

}  // namespace dl
