#pragma once
// The connections a scene builder makes between parts that do not know each other: held by an
// object of the scene, so they end with it.
#include <vector>

#include "platform/component.hpp"
#include "platform/signal.hpp"

namespace dl::scenes {

class SceneLinks : public Component {
  public:
    std::vector<ScopedConnection> connections;
};

}  // namespace dl::scenes
