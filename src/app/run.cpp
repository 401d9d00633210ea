#include "app/run.hpp"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/script.hpp"
#include "app/trace_records.hpp"
#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/services/platform_services.hpp"
#include "platform/ui.hpp"
#include "scenes/data_reader.hpp"
#include "scenes/play_scene.hpp"
#include "scenes/scene_data.hpp"

namespace dl::app {

namespace {

ScriptHooks MakeHooks(Engine& engine) {
    ScriptHooks hooks;
    hooks.start = [&engine]() -> std::optional<std::string> {
        // Until the menu exists, a run starts straight through the run controller.
        GameManager* gm = GameManager::instance;
        if (!gm || !gm->isActiveAndEnabled()) return "no run controller in the scene";
        if (Game::gameState != GameState::Start) return "the run is not at its start";
        scenes::StartRunFromMenu(engine);
        return std::nullopt;
    };
    hooks.press = [&engine](const std::string& name) { return PressButton(engine, name); };
    hooks.quit = [&engine] { engine.Quit(); };
    return hooks;
}

}  // namespace

int RunGame(const Options& options, const std::atomic<bool>& stopRequested) {
    Options o = options;
    if (!o.headless) {
        // No window yet: play the scripted demo headless so `make run` shows a run.
        std::cerr << "dashline: this build has no window yet; playing the headless demo\n";
        if (o.inputPath.empty()) o.inputPath = (std::filesystem::path(o.dataDir) / "demo.txt").string();
        if (!o.seconds) o.seconds = 10.0;
    }
    data::SceneData sceneData;
    std::vector<ScriptEvent> script;
    try {
        sceneData = data::LoadSceneData(o.dataDir);
        if (!o.inputPath.empty()) script = LoadScript(o.inputPath);
    } catch (const std::exception& e) {
        std::cerr << "dashline: " << e.what() << "\n";
        return 2;
    }

    Log log;
    // Lines logged before the trace is open are replayed into it.
    std::vector<std::pair<LogLevel, std::string>> early;
    bool beforeTrace = true;
    log.AddListener([&](LogLevel level, std::string_view text) {
        if (beforeTrace) early.emplace_back(level, std::string(text));
    });
    std::unique_ptr<Prefs> prefs = OpenPrefs(o.savePath, log);

    Engine engine(log, *prefs, o.seed);
    Trace& trace = engine.trace();
    if (!o.tracePath.empty() && !trace.Open(o.tracePath)) {
        std::cerr << "dashline: --trace " << o.tracePath << ": cannot be written\n";
        return 2;
    }
    TraceRecorder recorder(engine, log, *prefs);
    for (auto& [level, text] : early) recorder.LogLine(level, text);
    early.clear();
    beforeTrace = false;

    // The outside services, as stand-ins; a headless run never starts a browser.
    services::ServicesConfig serviceConfig;
    serviceConfig.ads = services::ParseAdsMode(o.ads).value_or(services::AdsMode::All);
    serviceConfig.analyticsFile = std::filesystem::path(o.savePath).parent_path() / "analytics.jsonl";
    serviceConfig.openAddresses = !o.headless;
    services::Install(engine, serviceConfig);

    scenes::RegisterScenes(engine, sceneData);
    engine.LoadSceneNow("Game Play");
    ScriptPlayer player(std::move(script), MakeHooks(engine));

    const double step = o.frameStep;
    while (!engine.quitRequested() && !stopRequested) {
        if (o.seconds && engine.time().realtimeSinceStartup() + step > *o.seconds + 1e-9) break;
        engine.BeginFrame(step);
        player.Feed(engine);
        engine.RunFrame();
        if (engine.time().frameCount() % o.traceEvery == 0) recorder.Frame();
    }

    std::printf("dashline: %lld frames, %.2f s, state %s, best score %d, coins %d, gems %d\n",
                static_cast<long long>(engine.time().frameCount()), engine.time().realtimeSinceStartup(),
                std::string(ToString(Game::gameState)).c_str(), Game::bestScore, Game::Coins, Game::GemsCount);
    return 0;
}

}  // namespace dl::app
