#include "powerups/purchases.hpp"

#include <cstdint>
#include <optional>

#include "core/balance.hpp"
#include "core/stored_keys.hpp"
#include "menus/main_menu_controller.hpp"
#include "platform/engine.hpp"
#include "platform/launch.hpp"
#include "platform/panel_tweens.hpp"
#include "platform/ui.hpp"
#include "powerups/grants.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { Purchases::instance = nullptr; }};

const IntKey& StockKey(int boost) {
    static const IntKey* const kKeys[] = {&keys::HoverBoard, &keys::Jetpacks, &keys::Magnets};
    return *kKeys[boost];
}
}  // namespace

void Purchases::Awake() {
    if (instance && instance != this) {
        // This scene's widgets replace the ones of the scene the first copy was made in.
        instance->uicontroller = uicontroller;
        removed_ = true;
        engine().Destroy(gameObject());
        return;
    }
    instance = this;
    engine().DontDestroyOnLoad(gameObject());
}

void Purchases::OnDestroy() {
    if (instance == this) instance = nullptr;
}

Grants* Purchases::FindGrants() const { return engine().FindObjectOfType<Grants>(true); }

void Purchases::BuyHoverboards(int coins) { Buy(Boost::Hoverboard, coins); }
void Purchases::BuyJetpacks(int coins) { Buy(Boost::Jetpack, coins); }
void Purchases::BuyMagnets(int coins) { Buy(Boost::Magnet, coins); }

void Purchases::Buy(Boost boost, int price) {
    const int b = static_cast<int>(boost);
    const IntKey& stock = StockKey(b);
    if (price < 0) {
        engine().log().Error("a boost's price cannot be below 0: " + std::to_string(price));
        return;
    }
    Prefs& prefs = engine().prefs();
    Grants* grants = FindGrants();
    if (!grants) {
        engine().log().Error("the scene has no grants holder: nothing bought");
        return;
    }
    // Paid and granted in one commit, decided on the balance as stored at that moment: coins
    // another process added or spent since the store last looked are counted, never overwritten.
    const std::optional<std::int32_t> left = SpendStoredBalance(prefs, keys::Coins, price, [&] {
        switch (boost) {
            case Boost::Hoverboard:
                grants->AddHoverboards();
                break;
            case Boost::Jetpack:
                grants->AddJetpacks();
                break;
            case Boost::Magnet:
                grants->AddMagents();
                break;
        }
    });
    if (!left) {
        GameObject* popup = uicontroller.notEnoughCoinsPopup.get();
        PanelTweens::Show(popup, true);
        PanelTweens::Enter(popup);
        engine().trace().Event("boost", {{"op", "not enough coins"},
                                         {"boost", stock.name},
                                         {"price", price},
                                         {"coins", keys::Coins.Read(prefs)}});
        return;
    }
    const int owned = stock.Read(prefs);
    const ObjectRef* labels[] = {&uicontroller.hoverboardsCountText,
                                 &uicontroller.jetpacksCountText, &uicontroller.magnetsCountText};
    if (GameObject* o = labels[b]->get()) {
        if (auto* t = o->GetComponent<Text>()) t->SetText(owned);
    }
    if (MainMenuController* menu = MainMenuController::instance) menu->UpdateCoins();
    engine().trace().Event("boost", {{"op", "bought"},
                                     {"boost", stock.name},
                                     {"price", price},
                                     {"coins", *left},
                                     {"stock", owned}});
}

void Purchases::DecreaseHoverboard() { Decrease(Boost::Hoverboard); }
void Purchases::DecreaseJetpack() { Decrease(Boost::Jetpack); }
void Purchases::DecreaseMagnets() { Decrease(Boost::Magnet); }

void Purchases::Decrease(Boost boost) {
    MainMenuController* menu = MainMenuController::instance;
    if (boost == Boost::Hoverboard && menu) {
        // Through the menu's in-memory count, which the hoverboard's start spends from.
        menu->AddHoverBoards(-1);
    } else {
        // The stock as stored when it is spent, not as the store last saw it.
        (void)AddToStoredBalance(engine().prefs(), StockKey(static_cast<int>(boost)), -1);
    }
    if (menu) menu->UpdateAllBoosts();
}

}  // namespace dl
