#pragma once
// The coin shop of the boosts: buys a hoverboard, a jetpack or a magnet with coins, and spends one.
// One for the whole game: the first made is kept across scene loads, and a later one (each load of
// the play scene makes one) hands its scene's widgets to the first and removes itself, so the shop
// always writes the widgets of the scene on screen.
//
// A purchase is one store transaction: the coins go down and the stock goes up together, or
// neither does, whenever the program dies.
#include "platform/component.hpp"
#include "platform/game_object.hpp"

namespace dl {

class Grants;

class Purchases : public Component {
  public:
    static inline Purchases* instance = nullptr;

    // The in-run interface's widgets the shop writes. The interface sits above the shop, and the
    // shop outlives its scene: the scene hands these over as handles that know when they are gone.
    struct HudWidgets {
        // The stock labels are the HUD's, which follows the balances' owner by itself.
        ObjectRef notEnoughCoinsPopup;
    };
    HudWidgets uicontroller;

    void Awake() override;
    void OnDestroy() override;

    void BuyHoverboards(int coins);
    void BuyJetpacks(int coins);
    void BuyMagnets(int coins);
    void DecreaseHoverboard();
    void DecreaseJetpack();
    void DecreaseMagnets();

    // True for a later copy that handed its widgets over and is removing itself.
    [[nodiscard]] bool removed() const noexcept { return removed_; }

  private:
    enum class Boost { Hoverboard, Jetpack, Magnet };
    void Buy(Boost boost, int price);
    void Decrease(Boost boost);
    [[nodiscard]] Grants* FindGrants() const;

    bool removed_ = false;
};

}  // namespace dl
