#include "app/trace_records.hpp"

#include <nlohmann/json.hpp>

#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "core/stored_keys.hpp"
#include "platform/engine.hpp"
#include "platform/prefs.hpp"
#include "powerups/player_power_manager.hpp"
#include "runner/game_play_gui.hpp"
#include "runner/player_script.hpp"
#include "track/gem_generator.hpp"

namespace dl::app {

namespace {
TraceValue ToTraceValue(const PrefValue& v) {
    return std::visit([](const auto& x) { return TraceValue(x); }, v);
}
}  // namespace

TraceRecorder::TraceRecorder(Engine& engine, Log& log, Prefs& prefs)
    : engine_(engine), prefs_(prefs) {
    Trace& trace = engine.trace();
    log.AddListener([this](LogLevel level, std::string_view text) { LogLine(level, text); });
    prefs.SetWriteListener([&trace](std::string_view key, const PrefValue& value) {
        // The hints' own key is told by their `hint` events ("learned"): hints add nothing else.
        if (key == keys::HintsLearned.name) return;
        // Nor is the loading screen's tip, which only changes what that screen says.
        if (key == keys::LoadingTip.name) return;
        trace.Event("store", {{"key", key}, {"value", ToTraceValue(value)}});
    });
    Game::SetStateListener([&trace, &prefs](GameState from, GameState to) {
        trace.Event("state", {{"from", ToString(from)}, {"to", ToString(to)}});
        // A state change (a pause, a crash, the end of a run) is a moment to keep: the store's
        // held-back writes reach the disk.
        prefs.Flush();
    });
    sceneConn_ = engine.sceneLoaded().Connect([&trace](const std::string& name) {
        trace.Event("scene", {{"scene", name}});
    });
}

// Both listeners refer to objects that may go away after this one, so a later write or state
// change must not reach them.
TraceRecorder::~TraceRecorder() {
    prefs_.SetWriteListener(nullptr);
    Game::SetStateListener(nullptr);
}

void TraceRecorder::LogLine(LogLevel level, std::string_view text) {
    engine_.trace().Event("log", {{"level", ToString(level)}, {"text", text}});
}

// Leaves before any record is built when tracing is off, so an untraced frame costs only the test.
void TraceRecorder::Frame() {
    Trace& trace = engine_.trace();
    if (!trace.enabled()) return;
    const Time& time = engine_.time();
    const GameManager* gm = GameManager::instance;
    // An ordered object keeps its fields in the order they are added; a plain json object would
    // sort them by name.
    nlohmann::ordered_json rec = {{"kind", "frame"},
                                  {"frame", time.frameCount()},
                                  {"t", time.time()},
                                  {"rt", time.appTime()},
                                  {"state", ToString(Game::gameState)}};
    // Without a runner, the fields from x to grounded are absent and not zero, so a reader must
    // not count on them in every frame record.
    if (const PlayerScript* runner = PlayerScript::instance) {
        // Relative to the current world origin. With the origin's z at 5000 and p.z at 12.5, the
        // record's z is 5012.5, and it stays continuous when the origin moves.
        const glm::vec3 p = runner->transform().position();
        rec["x"] = p.x;
        rec["y"] = p.y;
        // The distance run, in the coordinates the scene was built in (as a double: a day's run
        // is past what a float counts exactly).
        rec["z"] = engine_.worldOrigin().z + p.z;
        rec["lane"] = runner->currentLane;
        rec["speed"] = runner->speed;
        // A runner without a controller counts as not grounded.
        rec["grounded"] = runner->controller && runner->controller->isGrounded();
    }
    // These fields are in every record: a missing manager gives 0 or an empty list. They are built
    // apart and appended so that they follow the runner's fields when there are any.
    const nlohmann::ordered_json rest = {
        {"score", gm ? gm->links().CurrentScore() : 0},
        {"coins", GamePlayGUI::instance ? GamePlayGUI::instance->coinsCollected : 0},
        {"gems", GemGenerator::instance ? GemGenerator::instance->gemsCount : 0},
        {"timeScale", time.timeScale()},
        {"powerups", PlayerPowerManager::instance ? PlayerPowerManager::instance->ActivePowerNames()
                                                  : std::vector<std::string_view>{}},
        {"objects", engine_.ActiveObjectCount()},
        {"pooled", engine_.InactiveObjectCount()}};
    for (auto it = rest.begin(); it != rest.end(); ++it) rec[it.key()] = it.value();
    // Called without an indent, dump puts the whole record on one line.
    trace.Line(rec.dump());
}

}  // namespace dl::app
