#pragma once
// The play scene's loading screen. The first time the scene is shown after launch it covers the
// menu for a while; every later load (back from a run) gives way to the menu at once, opening
// the character selection too when the store asks for it.
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/task.hpp"

namespace dl {

class loading : public Component {  // NOLINT: the game's own class name
  public:
    static constexpr float kFirstLoadSeconds = 5.0f;  // game time

    ObjectRef mainMenuController;
    ObjectRef characterManager;
    // False when the app starts; true once the first wait is over. Survives scene reloads.
    static inline bool isFirst = false;
    // 0 when the app starts; stored under "isCSFirst" when the first wait ends.
    static inline int isCSFirst = 0;

    void Start() override;
    Task start();
    // Shows the main menu now.
    void DirectHS();
    // Shows the main menu and the character selection now.
    void DirectCS();
};

}  // namespace dl
