#include "hud/boosts_manager.hpp"

#include "core/balances.hpp"
#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "core/stored_keys.hpp"
#include "hud/ui_controller.hpp"
#include "platform/engine.hpp"
#include "platform/panel_tweens.hpp"
#include "powerups/player_power_manager.hpp"
#include "powerups/purchases.hpp"

namespace dl {

UIController* BoostsManager::Hud() const { return GetComponent<UIController>(); }

bool BoostsManager::Playing(std::string_view boost) const {
    if (Game::gameState == GameState::Playing) return true;
    engine().trace().Event(
        "boost", {{"op", "ignored"}, {"boost", boost}, {"state", ToString(Game::gameState)}});
    return false;
}

bool BoostsManager::UseOne(const IntKey& stock, const std::function<void()>& start) {
    const Prefs& prefs = engine().prefs();
    bool started = false;
    // The stock as stored decides, in the transaction that spends it: another process may have
    // spent it or added to it since the store last looked.
    const auto writes = [&] {
        if (stock.Read(prefs) <= 0) return;
        start();
        started = true;
    };
    // One captured reference, which std::function keeps in place: a run's frames take nothing
    // from the heap.
    // The owner's transaction, so that the counters hear of the spending once it is committed.
    Balances::Of(engine()).Transaction([&writes] { writes(); });
    return started;
}

void BoostsManager::Activate(const IntKey& stock, int index,
                             void (*start)(BoostsManager&, PlayerPowerManager*)) {
    // The trace names a boost as its stock's stored key does.
    if (!Playing(stock.name)) return;
    // Two words of capture: std::function keeps them in place.
    if (UseOne(stock, [this, start] { start(*this, PlayerPowerManager::instance); })) {
        engine().trace().Event("boost", {{"op", "started"}, {"boost", stock.name}});
        return;
    }
    OpenStore(index);
}

void BoostsManager::ActiveHoverboard(int index) {
    Activate(keys::HoverBoard, index, [](BoostsManager& self, PlayerPowerManager* ppm) {
        // Its start spends one hoverboard by itself.
        if (ppm) self.StartCoroutine(ppm->EnableHoverBoat());
    });
}

void BoostsManager::ActiveJetpack(int index) {
    Activate(keys::Jetpacks, index, [](BoostsManager&, PlayerPowerManager* ppm) {
        if (ppm) ppm->EnableJetPack();
        if (Purchases* shop = Purchases::instance) shop->DecreaseJetpack();
    });
}

void BoostsManager::ActiveMagnet(int index) {
    Activate(keys::Magnets, index, [](BoostsManager&, PlayerPowerManager* ppm) {
        if (ppm) ppm->EnableMagnet();
        if (Purchases* shop = Purchases::instance) shop->DecreaseMagnets();
    });
}

void BoostsManager::OpenStore(int index) {
    if (GameManager* gm = GameManager::instance) gm->GameIsPaused();
    UIController* ui = Hud();
    if (!ui) return;
    GameObject* store = ui->ingameBoostStore.get();
    // The pause panel and the store never stand on each other: pause waits for the store to close.
    if (ui->pauseButton) ui->pauseButton->gameObject().SetActive(false);
    PanelTweens::Show(store, true);
    PanelTweens::Enter(store);
    // Every buy button is hidden first, because the one shown at an earlier opening would
    // otherwise stay beside the new one. With three buttons, index 1 then shows the second alone,
    // while -1 or 3 shows none.
    for (const ObjectRef& b : ui->ingameBoostsBtns) {
        if (GameObject* o = b.get()) o->SetActive(false);
    }
    if (index >= 0 && static_cast<std::size_t>(index) < ui->ingameBoostsBtns.size()) {
        if (GameObject* o = ui->ingameBoostsBtns[static_cast<std::size_t>(index)].get())
            o->SetActive(true);
    }
    // The labels show the stock as the store opens; a purchase updates them.
    Prefs& prefs = engine().prefs();
    if (ui->hoverboardsCountText) ui->hoverboardsCountText->SetText(keys::HoverBoard.Read(prefs));
    if (ui->jetpacksCountText) ui->jetpacksCountText->SetText(keys::Jetpacks.Read(prefs));
    if (ui->magnetsCountText) ui->magnetsCountText->SetText(keys::Magnets.Read(prefs));
    engine().trace().Event("boost", {{"op", "store opened"}, {"index", index}});
}

void BoostsManager::IngameStoreCloseClick() {
    UIController* ui = Hud();
    // A second press while the store closes would run a second countdown.
    if (!ui || engine().scheduler().IsRunning(closing_)) return;
    PanelTweens::Exit(ui->ingameBoostStore.get());
    // The handle is what the guard above tests. It covers only the one-second close, since
    // DisablePopup starts the countdown as a coroutine of its own.
    closing_ = StartCoroutine(ui->DisablePopup(*this));
}

}  // namespace dl
