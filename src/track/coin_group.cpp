/*
 * Records the local positions of the children on Awake and puts the coins back from that record on
 * activation.
 */
#include "track/coin_group.hpp"

#include "platform/game_object.hpp"
#include "track/contact_tags.hpp"

namespace dl {

void CoinGroup::Awake() {
    for (const GameObject* coin : gameObject().children())
        coinPositions_.push_back(coin->transform().localPosition());
}

void CoinGroup::OnEnable() {
    const auto& coins = gameObject().children();
    // Positions pair with children by index, so the order of the children must stay as it was at
    // Awake. A child without a recorded position is left alone.
    for (std::size_t i = 0; i < coins.size() && i < coinPositions_.size(); ++i) {
        if (coins[i]->tagId() != tags::kCoin) continue;
        coins[i]->transform().SetLocalPosition(coinPositions_[i]);
        coins[i]->SetActive(true);
    }
}

}  // namespace dl
