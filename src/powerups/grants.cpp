#include "powerups/grants.hpp"

#include "core/balance.hpp"
#include "core/stored_keys.hpp"
#include "menus/main_menu_controller.hpp"
#include "platform/engine.hpp"

namespace dl {

namespace {
// The stored balance, read inside the grant's own transaction: another process (the prefs command
// beside the game) may have changed it since the store last looked.
void Add(Prefs& prefs, const IntKey& key, int n) { (void)AddToStoredBalance(prefs, key, n); }
}  // namespace

void Grants::AddHoverboards() {
    MainMenuController* menu = MainMenuController::instance;
    // The menu keeps the hoverboards in memory too (the hoverboard's start spends from that
    // count): the grant goes through it, so the next start does not write an older count back.
    if (menu) {
        menu->AddHoverBoards(1);
        menu->UpdateAllBoosts();
        menu->UpdateCoins();
    } else {
        Add(engine().prefs(), keys::HoverBoard, 1);
    }
}

void Grants::AddJetpacks() {
    Add(engine().prefs(), keys::Jetpacks, 1);
    if (MainMenuController* menu = MainMenuController::instance) menu->UpdateAllBoosts();
}

void Grants::AddMagents() {
    Add(engine().prefs(), keys::Magnets, 1);
    if (MainMenuController* menu = MainMenuController::instance) menu->UpdateAllBoosts();
}

void Grants::AddCoins(int coins) {
    Add(engine().prefs(), keys::Coins, coins);
    if (MainMenuController* menu = MainMenuController::instance) menu->UpdateCoins();
}

void Grants::AddGems(int gems) {
    Add(engine().prefs(), keys::GemsCount, gems);
    if (MainMenuController* menu = MainMenuController::instance) menu->UpdateGems();
}

}  // namespace dl
