#pragma once
// The analytics events the game sends. All of them are "LevelProgression" with one parameter, the
// stage reached ("Started", "Failed", "Restart"), and the level as its value ("Level1"). Sending
// returns at once and never fails: the game does not depend on the service.
#include <string>
#include <string_view>

namespace dl {

class Engine;

struct Analytics {
    static constexpr std::string_view kLevelProgression = "LevelProgression";
    static constexpr std::string_view kStarted = "Started";
    static constexpr std::string_view kFailed = "Failed";
    static constexpr std::string_view kRestart = "Restart";

    // One event with one text parameter.
    static void LogEvent(Engine& engine, std::string_view name, std::string_view param,
                         std::string_view value);
    // "LevelProgression" with `status` as the parameter and "Level" + `level` as its value.
    static void LevelProgression(Engine& engine, std::string_view status, int level = 1);
    // "Level" followed by the level's decimal text.
    [[nodiscard]] static std::string LevelName(int level) {
        return "Level" + std::to_string(level);
    }
};

}  // namespace dl
