#pragma once
// The main menu controller. This holds the run-wide values the run reaches through it: the
// selected character, the hoverboards owned in memory, and the counter refreshes.
#include <vector>

#include "platform/component.hpp"
#include "platform/ui.hpp"

namespace dl {

class MainMenuController : public Component {
public:
    static inline MainMenuController* instance = nullptr;
    // The selected character; survives scene reloads.
    static inline int _index = 0;

    Text* hoverCount = nullptr;  // HoverCount during the run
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
};

}  // namespace dl
