#include "powerups/grants.hpp"

#include "core/balances.hpp"
#include "platform/engine.hpp"

namespace dl {

// Each adds to the stored balance inside its own transaction (another process, the prefs command
// beside the game, may have changed it since the store last looked); the counters hear of it from
// the balances' owner.

void Grants::AddHoverboards() {
    // The menu's count in memory starts a fresh install at kMenuHoverBoards: the grant adds to
    // that.
    (void)Balances::Of(engine()).Add(Balance::HoverBoards, 1, keys::kMenuHoverBoards);
}

void Grants::AddJetpacks() { (void)Balances::Of(engine()).Add(Balance::Jetpacks, 1); }

void Grants::AddMagents() { (void)Balances::Of(engine()).Add(Balance::Magnets, 1); }

void Grants::AddCoins(int coins) { (void)Balances::Of(engine()).Add(Balance::Coins, coins); }

void Grants::AddGems(int gems) { (void)Balances::Of(engine()).Add(Balance::Gems, gems); }

}  // namespace dl
