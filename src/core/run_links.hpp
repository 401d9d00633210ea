#pragma once
// What the run controller reaches outside the run core: the in-run gem and coin counts, the
// adverts, the analytics events and the run animation. The play scene fills these in when it is
// built; left empty, each reads as "nothing there" (0 gems, no ads manager, no video, no event).
#include <functional>
#include <string_view>

namespace dl {

class GameObject;

struct RunLinks {
    std::function<int()> inRunGems;
    std::function<void(int)> setInRunGems;
    std::function<int()> coinsCollected;
    std::function<int()> selectedCharacter;
    std::function<void()> playRunAnimation;
    std::function<GameObject*()> runner;
    // The menu's timed popups: shown, then their entrance; their exit, then hidden.
    std::function<void(GameObject* popup)> popupEnable;
    std::function<void(GameObject* popup)> popupDisable;

    // The ads mediation service itself: is a rewarded video ready at the reward placement?
    std::function<bool()> rewardedVideoAvailable;
    // The ads manager, when one exists. Placements by name: "pause", "failure", ...
    std::function<bool()> adsManagerExists;
    std::function<void()> callRewardedAd;
    std::function<void(std::string_view placement)> showBanner;
    std::function<void(std::string_view placement)> callInterstitialAd;
    std::function<void()> hideBanner;

    // One "LevelProgression" event: parameter ("Started", "Failed", "Restart") and value.
    std::function<void(std::string_view param, std::string_view value)> levelProgression;
};

}  // namespace dl
