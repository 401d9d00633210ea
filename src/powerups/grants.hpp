#pragma once
// What adds to the player's balances: one boost of each kind, coins and gems. It sits on an
// object of the scene, where the coin shop finds it by its type; each grant goes through the
// balances' owner, whose announcement refreshes the counters.
#include "platform/component.hpp"

namespace dl {

class Grants : public Component {
  public:
    void AddHoverboards();
    void AddJetpacks();
    void AddMagents();
    void AddCoins(int coins);
    void AddGems(int gems);
};

}  // namespace dl
