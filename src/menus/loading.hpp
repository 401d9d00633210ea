#pragma once
// The play scene's loading screen. The first time the scene is shown after launch it covers the
// menu for a while; every later load (back from a run) gives way to the menu at once, opening
// the character selection too when the store asks for it. While it covers the menu, a bar fills
// over the wait in game time, and a tip shows: the next of the list at each launch.
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/task.hpp"
#include "platform/ui.hpp"

namespace dl {

class loading : public Component {  // NOLINT: the game's own class name
  public:
    static constexpr float kFirstLoadSeconds = 5.0f;  // game time

    ObjectRef mainMenuController;
    ObjectRef characterManager;
    // Optional: the bar that fills over the first wait (0 at its start, full at its end), and
    // where the launch's tip shows, with the tips to choose from.
    Image* progressBar = nullptr;
    Text* tipText = nullptr;
    std::vector<std::string> tips;
    // False when the app starts; true once the first wait is over. Survives scene reloads.
    static inline bool isFirst = false;
    // 0 when the app starts; stored under "isCSFirst" when the first wait ends.
    static inline int isCSFirst = 0;

    void Start() override;
    void Update() override;
    Task start();
    // The tip a launch shows, given the one stored for it; and the one stored for the next.
    [[nodiscard]] static int TipOfLaunch(int stored, int count) noexcept;
    // Shows the main menu now.
    void DirectHS();
    // Shows the main menu and the character selection now.
    void DirectCS();

  private:
    // Shows this launch's tip and stores the next one's.
    void ShowTip();
    double waitStartedAt_ = 0.0;  // game time
};

}  // namespace dl
