/*
 * Tests the handed-over widgets in a fixed order and returns the name of the first null one.
 */
#include "core/run_widgets.hpp"

namespace dl {

std::string_view RunWidgets::FirstMissing() const {
    // Pointers to void let images, texts, buttons and objects share one list. A widget added to
    // RunWidgets needs a row here too, or its absence goes unnoticed.
    const std::pair<const void*, std::string_view> all[] = {
        {saveMe.get(), "saveMe"},
        {fillParent, "fillParent"},
        {countDown, "countDown"},
        {rewardedNotAvailablePopup.get(), "rewardedNotAvailablePopup"},
        {pauseButton, "pauseButton"},
        {GemText, "GemText"},
        {scoreImage, "scoreImage"},
        {coinImage, "coinImage"},
        {multiplierImage, "multiplierImage"},
        {GemImage, "GemImage"},
        {HighScoreImage, "HighScoreImage"},
        {speedMultiplier, "speedMultiplier"},
        {HighScore, "HighScore"},
        {gameOverPanel.get(), "gameOverPanel"},
        {scoreText, "scoreText"},
        {gem_Text, "gem_Text"},
        {coin_Text, "coin_Text"},
        {LevelFailedCharacters.get(), "LevelFailedCharacters"},
    };
    for (const auto& [widget, name] : all) {
        // The names are literals, so the returned view stays valid after the list is gone.
        if (!widget) return name;
    }
    return {};
}

}  // namespace dl
