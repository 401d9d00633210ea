#pragma once
// The pieces of the in-run interface that the revive and game-over flow shows, hides and writes.
// The scene builder hands them to the run controller; a scene that lacks one is refused when it is
// built (FirstMissing), so the flow never looks a widget up by name.
#include <string_view>

#include "platform/game_object.hpp"
#include "platform/ui.hpp"

namespace dl {

struct RunWidgets {
    // The revive offer and its ring.
    ObjectRef saveMe;
    Image* fillParent = nullptr;
    Text* countDown = nullptr;
    // Says what a revive costs (optional).
    Text* saveMeCost = nullptr;
    ObjectRef rewardedNotAvailablePopup;
    // The HUD's counters and icons that the flow updates or hides.
    Button* pauseButton = nullptr;
    Text* GemText = nullptr;
    Image* scoreImage = nullptr;
    Image* coinImage = nullptr;
    Image* multiplierImage = nullptr;
    Image* GemImage = nullptr;
    Image* HighScoreImage = nullptr;
    Text* speedMultiplier = nullptr;
    Text* HighScore = nullptr;
    // The game-over panel, its figures and the chosen character's picture.
    ObjectRef gameOverPanel;
    Text* scoreText = nullptr;
    Text* gem_Text = nullptr;
    Text* coin_Text = nullptr;
    ObjectRef LevelFailedCharacters;

    // The name of the first widget not given, or "" when all are there.
    [[nodiscard]] std::string_view FirstMissing() const;
};

}  // namespace dl
