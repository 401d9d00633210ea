/*
 * Passes named events to the analytics service; LevelProgression sends the stage as parameter name
 * and the level as value, so "Failed" and 3 become Failed = "Level3".
 */
#include "ads/analytics_events.hpp"

#include "platform/engine.hpp"
#include "platform/services/platform_services.hpp"

namespace dl {

void Analytics::LogEvent(Engine& engine, std::string_view name, std::string_view param,
                         std::string_view value) {
    services::Ensure(engine).analytics().LogEvent(name, param, value);
}

void Analytics::LevelProgression(Engine& engine, std::string_view status, int level) {
    LogEvent(engine, kLevelProgression, status, LevelName(level));
}

}  // namespace dl
