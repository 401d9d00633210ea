#include "powerups/purchases.hpp"

#include <cstdint>
#include <optional>

#include "core/balances.hpp"
#include "core/comfort_settings.hpp"
#include "core/sound_fx_manager.hpp"
#include "core/stored_keys.hpp"
#include "platform/engine.hpp"
#include "platform/flourish.hpp"
#include "platform/launch.hpp"
#include "platform/panel_tweens.hpp"
#include "platform/ui.hpp"
#include "powerups/grants.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { Purchases::instance = nullptr; }};

// What each boost is, in the order of `Purchases::Boost`: its stock, how a bought one is granted,
// and the line that celebrates it.
struct BoostRow {
    Balance stock;
    void (Grants::*grant)();
    const char* line;
};
constexpr BoostRow kBoosts[] = {
    {Balance::HoverBoards, &Grants::AddHoverboards, "+1 Hoverboard"},
    {Balance::Jetpacks, &Grants::AddJetpacks, "+1 Jetpack"},
    {Balance::Magnets, &Grants::AddMagents, "+1 Magnet"},
};
const BoostRow& RowOf(int boost) { return kBoosts[boost]; }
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
    // A later copy that removes itself is not the instance, so its destruction must leave the
    // pointer to the first one alone.
    if (instance == this) instance = nullptr;
}

Grants* Purchases::FindGrants() const { return engine().FindObjectOfType<Grants>(true); }

void Purchases::BuyHoverboards(int coins) { Buy(Boost::Hoverboard, coins); }
void Purchases::BuyJetpacks(int coins) { Buy(Boost::Jetpack, coins); }
void Purchases::BuyMagnets(int coins) { Buy(Boost::Magnet, coins); }

void Purchases::Buy(Boost boost, int price) {
    const BoostRow& row = RowOf(static_cast<int>(boost));
    const Balance stock = row.stock;
    const std::string_view stockName = KeyOf(stock).name;
    if (price < 0) {
        engine().log().Error("a boost's price cannot be below 0: " + std::to_string(price));
        return;
    }
    Balances& balances = Balances::Of(engine());
    Grants* grants = FindGrants();
    if (!grants) {
        engine().log().Error("the scene has no grants holder: nothing bought");
        return;
    }
    // Paid and granted in one commit, decided on the balance as stored at that moment: coins
    // another process added or spent since the store last looked are counted, never overwritten.
    // The counters hear of both changes from the balances' owner once they are committed.
    const std::optional<std::int32_t> left =
        balances.Spend(Balance::Coins, price, [&] { (grants->*row.grant)(); });
    if (!left) {
        GameObject* popup = uicontroller.notEnoughCoinsPopup.get();
        PanelTweens::Show(popup, true);
        PanelTweens::Enter(popup);
        engine().trace().Event("boost", {{"op", "not enough coins"},
                                         {"boost", stockName},
                                         {"price", price},
                                         {"coins", balances.Get(Balance::Coins)}});
        return;
    }
    const int owned = balances.Get(stock);
    SoundFxManager::Cue(&SoundFxManager::purchaseSound);
    Flourishes::Celebrate(engine(), "Purchased!", row.line, CurrentComfort().reducedMotion);
    engine().trace().Event("boost", {{"op", "bought"},
                                     {"boost", stockName},
                                     {"price", price},
                                     {"coins", *left},
                                     {"stock", owned}});
}

void Purchases::DecreaseHoverboard() { Decrease(Boost::Hoverboard); }
void Purchases::DecreaseJetpack() { Decrease(Boost::Jetpack); }
void Purchases::DecreaseMagnets() { Decrease(Boost::Magnet); }

void Purchases::Decrease(Boost boost) {
    // The stock as stored when it is spent, not as the store last saw it; a fresh install's
    // hoverboards start where the menu's count in memory does.
    const Balance stock = RowOf(static_cast<int>(boost)).stock;
    (void)Balances::Of(engine()).Add(stock, -1,
                                     stock == Balance::HoverBoards
                                         ? std::optional<std::int32_t>(keys::kMenuHoverBoards)
                                         : std::nullopt);
}

}  // namespace dl
