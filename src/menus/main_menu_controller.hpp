#pragma once
// The main menu controller. This holds the run-wide values the run reaches through it: the
// selected character, the hoverboards owned in memory, and the counter refreshes.
#include <vector>

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/signal.hpp"
#include "platform/ui.hpp"

namespace dl {

class MainMenuController : public Component {
  public:
    static inline MainMenuController* instance = nullptr;
    // The selected character; survives scene reloads.
    static inline int _index = 0;

    Text* hoverCount = nullptr;  // HoverCount during the run
    // The run models under the runner, one per character.
    std::vector<ObjectRef> _playerScript;
    int HoverCount = 0;
    std::vector<Text*> coinsText;
    std::vector<Text*> gemsText;
    std::vector<Text*> hoverboardCountText;
    std::vector<Text*> jetpackCountText;
    std::vector<Text*> magnetCountText;

    void Start() override;
    void OnDestroy() override;

    // Each reads the store at the moment of the call.
    void UpdateCoins();
    void UpdateGems();
    void UpdateAllBoosts();
    // Hoverboards won or spent (negative): the count in memory, the store and the counter.
    void AddHoverBoards(int n);
    // Plays "Run" on the selected run model; the run controller's run-started notification.
    void playRunAnim();

  private:
    ScopedConnection runStarted_;
};

}  // namespace dl
