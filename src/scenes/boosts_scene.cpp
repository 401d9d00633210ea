#include "scenes/boosts_scene.hpp"

#include <string>

#include "hud/boosts_manager.hpp"
#include "hud/ui_controller.hpp"
#include "menus/main_menu_controller.hpp"
#include "platform/panel_tweens.hpp"
#include "powerups/grants.hpp"
#include "powerups/purchases.hpp"
#include "scenes/ui_builders.hpp"

namespace dl::scenes {

namespace {

using ui::MakeButton;
using ui::MakeImage;
using ui::MakePanel;
using ui::MakeText;

const glm::vec4 kPanel{0.08f, 0.1f, 0.22f, 1.0f};
// The boost buttons' cards and what they show, with the run's buttons: under the run's panels
// (pause, game over), which come up over them.
constexpr int kBoostLayer = 1;
// Over the run's interface; the menu is hidden while a run is on.
constexpr int kStoreLayer = 10;
constexpr int kPopupLayer = 12;

struct BoostLook {
    const char* name;  // "Hoverboard", ...
    const char* sprite;
    const char* activateOp;  // the boost button's operation, by name and member
    void (BoostsManager::*activate)(int);
    const char* buyOp;  // the buy button's
    void (Purchases::*buy)(int);
};
constexpr BoostLook kLooks[] = {
    {"Hoverboard", "hoverboard", "ActiveHoverboard", &BoostsManager::ActiveHoverboard,
     "BuyHoverboards", &Purchases::BuyHoverboards},
    {"Jetpack", "jetpack", "ActiveJetpack", &BoostsManager::ActiveJetpack, "BuyJetpacks",
     &Purchases::BuyJetpacks},
    {"Magnet", "magnet", "ActiveMagnet", &BoostsManager::ActiveMagnet, "BuyMagnets",
     &Purchases::BuyMagnets},
};

// A boost button: the boost's picture on a card with its stock in the corner. The button itself
// is see-through and lies over the card, so the picture and the number stay parts of their own.
Text& BoostButton(Engine& e, GameObject& strip, const BoostLook& look, glm::vec2 at, int index,
                  BoostsManager& boosts) {
    const std::string name = look.name;
    MakePanel(e, strip, name + "BoostCard", at, {92, 84}, {0.16f, 0.2f, 0.36f, 0.85f}, kBoostLayer,
              true);
    MakeImage(e, strip, name + "BoostIcon", look.sprite, at + glm::vec2(-6, 10), {52, 46}).layer =
        kBoostLayer;
    auto& count = MakeText(e, strip, name + "BoostCount", at + glm::vec2(24, -28), 22, "0",
                           TextAlign::Right, 40);
    count.layer = kBoostLayer;
    auto& b = MakeButton(e, strip, name + "BoostButton", "", at, {92, 84}, kBoostLayer);
    b.color = glm::vec4(0.0f);
    b.AddListener(look.activateOp, [&boosts, index, fn = look.activate] { (boosts.*fn)(index); });
    return count;
}

// The store's entry for one boost: its buy button, with the boost's picture, name and stock.
Button& BuyButton(Engine& e, GameObject& store, const BoostLook& look, int price, Text*& stock) {
    auto& b = MakeButton(e, store, std::string(look.buyOp) + "Button",
                         "Buy for " + std::to_string(price), {0, -80}, {300, 84}, kStoreLayer);
    b.color = {1.0f, 0.82f, 0.3f, 1.0f};
    ui::PriceIn(b, "coin");
    MakeImage(e, b.gameObject(), std::string(look.name) + "StoreIcon", look.sprite, {0, 170},
              {110, 96});
    MakeText(e, b.gameObject(), std::string(look.name) + "StoreName", {0, 100}, 34, look.name);
    // "You have" ends left of the middle and the number starts right of it.
    MakeText(e, b.gameObject(), std::string(look.name) + "StoreOwned", {-85, 62}, 26, "You have",
             TextAlign::Right, 160);
    stock = &MakeText(e, b.gameObject(), std::string(look.name) + "StoreCount", {65, 62}, 26, "0",
                      TextAlign::Left, 120);
    // The shop is reached at click time: the one kept across loads may be another scene's copy.
    b.AddListener(look.buyOp, [price, fn = look.buy] {
        if (Purchases* shop = Purchases::instance) (shop->*fn)(price);
    });
    b.gameObject().SetActive(false);
    return b;
}

}  // namespace

void BuildBoosts(Engine& e, const Hud& hud, MainMenuController& menu, const data::BoostData& d) {
    UIController& hudUi = hud.ui;
    auto& boosts = hud.root.AddComponent<BoostsManager>();
    GameObject* strip = hudUi.boostsParent.get();
    if (!strip) strip = &hud.root;

    // The boost buttons, on the strip the interface shows when a run starts.
    // In the strip's middle: a larger text size spreads them from there.
    Text& hoverCount = BoostButton(e, *strip, kLooks[0], {-104, 0}, kHoverboardIndex, boosts);
    Text& jetpackCount = BoostButton(e, *strip, kLooks[1], {0, 0}, kJetpackIndex, boosts);
    Text& magnetCount = BoostButton(e, *strip, kLooks[2], {104, 0}, kMagnetIndex, boosts);
    // The menu's refreshes keep them up to date; the hoverboard's count is the menu's in-memory
    // one, which the hoverboard's start and the coin bonus change.
    menu.hoverCount = &hoverCount;
    menu.hoverboardCountText.push_back(&hoverCount);
    menu.jetpackCountText.push_back(&jetpackCount);
    menu.magnetCountText.push_back(&magnetCount);

    // The store: a popup over the paused run.
    auto& store =
        MakePanel(e, hud.root, "ingameBoostStore", {288, 560}, {460, 560}, kPanel, kStoreLayer);
    MakeText(e, store, "ingameBoostStoreTitle", {0, 236}, 40, "Boost Store");
    hudUi.ingameBoostStore = store.ref();
    const int prices[] = {d.hoverboardPrice, d.jetpackPrice, d.magnetPrice};
    Text** stocks[] = {&hudUi.hoverboardsCountText, &hudUi.jetpacksCountText,
                       &hudUi.magnetsCountText};
    for (int i = 0; i < 3; ++i) {
        Button& buy = BuyButton(e, store, kLooks[i], prices[i], *stocks[i]);
        hudUi.ingameBoostsBtns.push_back(buy.gameObject().ref());
    }
    auto& close =
        MakeButton(e, store, "IngameStoreCloseButton", "Close", {0, -210}, {220, 70}, kStoreLayer);
    close.AddListener("IngameStoreCloseClick", [&boosts] { boosts.IngameStoreCloseClick(); });
    ui::IconBefore(close, "close");
    ui::PopIn(store, 0.25f);

    auto& popup =
        MakePanel(e, hud.root, "notEnoughCoinsPopup", {288, 560}, {420, 240}, kPanel, kPopupLayer);
    MakeText(e, popup, "notEnoughCoinsText", {0, 50}, 32, "Not enough coins");
    MakeButton(e, popup, "NotEnoughCoinsOK", "OK", {0, -60}, {180, 64}, kPopupLayer)
        .AddListener("CloseNotEnoughCoins", [ref = popup.ref()] {
            if (MainMenuController* m = MainMenuController::instance) m->PopupDisable(ref.get());
        });
    ui::PopIn(popup, 0.25f);
    hudUi.notEnoughCoinsPopup = popup.ref();

    // The shop and the grants it finds by type.
    auto& shop = e.CreateObject("Purchases").AddComponent<Purchases>();
    shop.uicontroller = {popup.ref()};
    e.CreateObject("Grants").AddComponent<Grants>();
}

}  // namespace dl::scenes
