#pragma once
// A pooled group of coins. Collected coins are deactivated one by one and a magnet moves them, but
// the pool hands out the whole group again: so each time the group is activated its coins come
// back, where the template put them.
#include <glm/vec3.hpp>
#include <vector>

#include "platform/game_object.hpp"

namespace dl {

class CoinGroup : public Component {
  public:
    void Awake() override;
    void OnEnable() override;

  private:
    RecycledVector<glm::vec3> coinPositions_;  // local positions of the children, as made
};

}  // namespace dl
