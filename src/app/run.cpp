#include "app/run.hpp"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/ads_settings.hpp"
#include "app/dev_aids.hpp"
#include "app/frontend.hpp"
#include "app/screenshots.hpp"
#include "app/script.hpp"
#include "app/session.hpp"
#include "app/trace_records.hpp"
#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "core/stored_keys.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/services/device_clock.hpp"
#include "platform/services/platform_services.hpp"
#include "platform/ui.hpp"
#include "platform/window/frame_loop.hpp"
#include "runner/game_play_gui.hpp"
#include "scenes/data_reader.hpp"
#include "scenes/play_scene.hpp"
#include "scenes/scene_data.hpp"
#include "scenes/splash_scene.hpp"

namespace dl::app {

namespace {

constexpr const char* kHeadlessClockStart = "2026-01-01T09:00:00";

ScriptHooks MakeHooks(Engine& engine) {
    ScriptHooks hooks;
    // A run starts the way a player starts one: with the menu's play button, which a
    // full-screen advert covers like every other button.
    hooks.press = [&engine](const std::string& name) -> std::optional<std::string> {
        // A full-screen advert covers every button but its own.
        const auto* s = services::Find(engine);
        const Button* b = FindButton(engine, name);
        if (s && s->GameSuspended() && b) {
            const GameObject* o = &b->gameObject();
            while (o && o != &s->gameObject()) o = o->parent();
            if (!o) return "a full-screen advert covers it";
        }
        return PressButton(engine, name);
    };
    hooks.start = [press = hooks.press] { return press(scenes::kPlayButton); };
    hooks.quit = [&engine] { engine.Quit(); };
    hooks.focus = [&engine](bool focused) {
        if (auto* s = services::Find(engine)) s->focus().OnApplicationFocus(focused);
    };
    return hooks;
}

// A directory of its own under the system's temporary one, removed with everything in it.
class ThrowawayDir {
  public:
    ThrowawayDir() = default;
    ThrowawayDir(const ThrowawayDir&) = delete;
    ThrowawayDir& operator=(const ThrowawayDir&) = delete;
    ~ThrowawayDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }

    bool Make(std::string* why) {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) {
            *why = ec.message();
            return false;
        }
        std::string name = (base / "dashline-demo-XXXXXX").string();
        if (!mkdtemp(name.data())) {
            *why = base.string() + ": " + std::strerror(errno);
            return false;
        }
        path_ = name;
        return true;
    }
    [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

  private:
    std::filesystem::path path_;
};

// One launch of the game, from start-up to the summary line. Its frames are driven from outside
// (RunFrameLoop): a blocking loop on the desktop and under node, the browser's animation frames
// on the web, where nothing may block.
class GameSession {
  public:
    GameSession(const Options& options, const std::atomic<bool>& stopRequested)
        : o(options), stopRequested(stopRequested) {}

    // Everything before the first frame: -1 when frames may run, else the exit status.
    int Start() {
        if (!o.headless) {
            std::string why;
            window = WindowFrontend::Open({o.dev, o.fontPath, o.frameStep}, &why);
            if (!window) {
                // No window can be had: play the scripted demo headless so `make run` still shows
                // a run. Nobody plays it, so unless a store was named it plays on one of its own,
                // removed afterwards: the player's store keeps its consent, gift and best score.
                o.headless = true;
                if (!o.saveGiven) {
                    std::string whyNot;
                    if (!throwaway.Make(&whyNot)) {
                        std::cerr << "dashline: " << why << "; the headless demo needs a "
                                  << "temporary directory: " << whyNot << "\n";
                        return 2;
                    }
                    o.savePath = (throwaway.path() / "prefs.db").string();
                }
                std::cerr << "dashline: " << why << "; playing the headless demo"
                          << (o.saveGiven ? "" : " on a temporary store") << "\n";
                if (o.inputPath.empty())
                    o.inputPath = (std::filesystem::path(o.dataDir) / "demo.txt").string();
                if (!o.seconds) o.seconds = 20.0;
            }
        }
        // A recorded session keeps the device's time as a replay can give it back: it starts at
        // the second of launch and goes on with the app's clock, which --clock repeats.
        if (!o.recordPath.empty() && o.clock.empty())
            o.clock = services::FormatLocalTime(services::SystemDeviceClock().Now());
        // A headless run is a reproducible one: with no --clock its device clock starts at one
        // fixed date, so the same seed and script give the same trace at any hour.
        if (o.headless && o.clock.empty()) o.clock = kHeadlessClockStart;
        std::vector<ScriptEvent> script;
        try {
            sceneData = data::LoadSceneData(o.dataDir);
            serviceConfig.adsSettings = LoadAdsSettings(o.dataDir);
            sceneData.runner.invulnerable = o.invulnerable;
            if (o.booster) sceneData.movers.autopilot.isBoosterEnabled = true;
            if (!o.inputPath.empty()) script = LoadScript(o.inputPath);
        } catch (const std::exception& e) {
            std::cerr << "dashline: " << e.what() << "\n";
            return 2;
        }
        // Lines logged before the trace is open are replayed into it.
        log.AddListener([this](LogLevel level, std::string_view text) {
            if (beforeTrace) early.emplace_back(level, std::string(text));
        });
        prefs = OpenSessionPrefs(o.savePath, script, log);
        ReportNegativeBalances(*prefs, log);
        if (!o.recordPath.empty()) {
            std::string why;
            record = OpenRecording(o, *prefs, &why);
            if (!record) {
                std::cerr << "dashline: --record " << why << "\n";
                return 2;
            }
        }

        engine = std::make_unique<Engine>(log, *prefs, o.seed);
        // The best score is written every frame of a record run; the store commits it a few times
        // a second of play (and at every state change, focus loss, scene load and quit) instead.
        prefs->SetClock([e = engine.get()] { return e->time().realtimeSinceStartup(); });
        prefs->CoalesceWrites(keys::BestScore.name);
        Trace& trace = engine->trace();
        if (!o.tracePath.empty() && !trace.Open(o.tracePath)) {
            std::cerr << "dashline: --trace " << o.tracePath << ": cannot be written ("
                      << trace.failure() << ")\n";
            return 2;
        }
        recorder = std::make_unique<TraceRecorder>(*engine, log, *prefs);
        for (auto& [level, text] : early) recorder->LogLine(level, text);
        early.clear();
        beforeTrace = false;

        // The outside services, as stand-ins; a headless run never starts a browser.
        serviceConfig.ads = services::ParseAdsMode(o.ads).value_or(services::AdsMode::All);
        // Asked for by name, "all" means every advert asked for, with no frequency cap.
        if (o.ads == "all") serviceConfig.adsSettings.interstitialCapSeconds = 0.0f;
        serviceConfig.analyticsFile =
            std::filesystem::path(o.savePath).parent_path() / "analytics.jsonl";
        serviceConfig.openAddresses = !o.headless;
        if (!o.clock.empty()) serviceConfig.clockStart = services::ParseLocalTime(o.clock);
        platformServices = &services::Install(*engine, serviceConfig);

        if (window) {
            window->Attach(log);
            frontend = std::move(window);
        } else {
            frontend = std::make_unique<HeadlessFrontend>(o.frameStep.value_or(1.0 / 60.0));
            if (!o.screenshots.empty())
                std::cerr << "dashline: --screenshot-at: no picture can be made with --headless\n";
        }

        // Coming back to the foreground may show an app-open advert.
        hooks = MakeHooks(*engine);
        frontend->SetFocusListener([this](bool focused) {
            if (!focused) prefs->Flush();
            hooks.focus(focused);
        });

        // The developer aids (--dev) sit over the game, outside its scenes.
        if (o.dev) {
            dev =
                MakeDevAids(*engine, log, *prefs, std::filesystem::path(o.savePath).parent_path());
            frontend->SetDevOverlay(dev.get());
        }
        scenes::RegisterScenes(*engine, sceneData);
        engine->LoadSceneNow(scenes::kSplashScene);
        if (dev)
            hooks.dev = [d = dev.get()](const std::string& control) { return d->Click(control); };
        // A recording hears of every press, start, focus change and aid as it is carried out.
        hooks = Recorded(std::move(hooks), record.get(), *engine);
        player = std::make_unique<ScriptPlayer>(std::move(script), hooks);
        if (o.autoplay) autoplay = MakeAutoplay(o, *player, *engine);

        // Screenshots go next to the settings store.
        dataDir = std::filesystem::path(o.savePath).parent_path();
        nextShot = o.headless ? o.screenshots.size() : 0;
        return -1;
    }

    // One frame; false once the game is over and Finish is due.
    bool Frame() {
        if (engine->quitRequested() || stopRequested || frontend->Closed()) return false;
        if (const std::string why = frontend->Failure(); !why.empty()) {
            std::cerr << "dashline: the window cannot draw: " << why << "\n";
            drawFailed = true;
            return false;
        }
        // A script's step lines (a recording's) set a headless frame's step.
        const double begins = engine->time().appTime();
        if (auto s = player->NextStep(begins); s && o.headless) scriptedStep = s;
        const double step = scriptedStep ? *scriptedStep : frontend->NextStep();
        if (o.seconds && begins + step > *o.seconds + 1e-9) return false;
        if (record) record->Step(begins, step);
        if (o.fpsReport) {
            const Clock::time_point now = Clock::now();
            if (!firstFrame) {
                const double took = std::chrono::duration<double>(now - frameStart).count();
                frameTimes.Add(took);
                // The run's frames on their own: the menus draw far less.
                if (lastFramePlayed) playFrameTimes.Add(took);
            }
            frameStart = now;
            firstFrame = false;
            lastFramePlayed = Game::gameState == GameState::Playing;
        }
        // Under a full-screen advert the game is suspended, as on a phone: no game frame runs
        // and the game's clocks stand still; the advert counts down and takes the pointer.
        const bool suspended = platformServices->GameSuspended();
        if (suspended) {
            engine->BeginSuspendedFrame(step);
        } else {
            engine->BeginFrame(step);
        }
        frontend->Poll(engine->input());
        player->Feed(*engine);
        if (autoplay) autoplay->Frame(*engine);
        if (record) record->Input(engine->time().appTime(), engine->input());
        if (dev) dev->BeforeFrame(suspended, step);
        if (suspended) {
            platformServices->SuspendedFrame();
        } else {
            engine->RunFrame();
            if (engine->time().frameCount() % o.traceEvery == 0) recorder->Frame();
        }
        frontend->Present(*engine);
        if (!traceFailure && !engine->trace().failure().empty()) {
            traceFailure = true;
            std::cerr << "dashline: --trace " << o.tracePath << ": could not be written ("
                      << engine->trace().failure() << "); the game goes on without it\n";
        }
        if (dev) dev->AfterPresent(*frontend);

        while (nextShot < o.screenshots.size() &&
               engine->time().appTime() >= o.screenshots[nextShot].at) {
            std::string why;
            if (!SaveScreenshot(*frontend, o.screenshots[nextShot].path, &why)) {
                std::cerr << "dashline: --screenshot-at: " << why << "\n";
                writeFailed = true;
            }
            ++nextShot;
        }
        if (!o.headless && engine->input().GetKeyDown(Key::F12)) {
            std::string why;
            if (auto path = SaveNumberedScreenshot(*frontend, *prefs, dataDir, &why)) {
                std::cerr << "dashline: saved " << path->string() << "\n";
            } else {
                std::cerr << "dashline: screenshot not saved: " << why << "\n";
            }
        }
        frontend->Flip();
        return true;
    }

    // After the last frame: the summary line; the exit status.
    int Finish() {
        prefs->Flush();
        if (record) record->Finish(engine->time().appTime());
        if (nextShot < o.screenshots.size()) {
            std::cerr << "dashline: --screenshot-at: the run ended before "
                      << o.screenshots[nextShot].at << " s\n";
            writeFailed = true;
        }

        // One line about the run: the HUD's score, the coins picked up, and the stored gems and
        // best score. The gems are the store's, as the revive offer reads them: the progress
        // holder starts a fresh install at 2 gems that nobody owns.
        const GameManager* gm = GameManager::instance;
        std::printf(
            "dashline: %lld frames, %.2f s, state %s, score %d, coins %d, gems %d, best score "
            "%d\n",
            static_cast<long long>(engine->time().frameCount()),
            engine->time().realtimeSinceStartup(), std::string(ToString(Game::gameState)).c_str(),
            gm ? gm->links().CurrentScore() : 0,
            GamePlayGUI::instance ? GamePlayGUI::instance->coinsCollected : 0,
            keys::GemsCount.Read(*prefs), keys::BestScore.Read(*prefs));
        if (o.fpsReport) {
            std::printf("dashline: %s\n", frameTimes.Report().c_str());
            std::printf("dashline: during play, %s\n", playFrameTimes.Report().c_str());
        }
        if (autoplay) std::printf("dashline: %s\n", autoplay->Summary().c_str());
        std::fflush(stdout);
        // A file asked for that was not written, or a window that could not draw, fails the run,
        // after the game has had its end.
        return traceFailure || writeFailed || drawFailed ? 1 : 0;
    }

  private:
    using Clock = std::chrono::steady_clock;

    Options o;
    const std::atomic<bool>& stopRequested;
    // In the order the game needs them, so that they go in reverse: the engine before the store
    // and the log it holds, the store before the demo's directory that holds it.
    ThrowawayDir throwaway;
    std::unique_ptr<WindowFrontend> window;
    data::SceneData sceneData;
    services::ServicesConfig serviceConfig;
    Log log;
    std::vector<std::pair<LogLevel, std::string>> early;
    bool beforeTrace = true;
    std::unique_ptr<Prefs> prefs;
    std::unique_ptr<SessionRecorder> record;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<TraceRecorder> recorder;
    services::PlatformServices* platformServices = nullptr;
    std::unique_ptr<Frontend> frontend;
    std::unique_ptr<DevAids> dev;
    ScriptHooks hooks;
    std::unique_ptr<ScriptPlayer> player;
    std::unique_ptr<bot::Autoplay> autoplay;
    std::optional<double> scriptedStep;
    std::filesystem::path dataDir;
    std::size_t nextShot = 0;
    FrameTimes frameTimes;
    FrameTimes playFrameTimes;
    bool lastFramePlayed = false;
    Clock::time_point frameStart{};
    bool firstFrame = true;
    bool traceFailure = false;  // reported once, when it happens
    bool writeFailed = false;   // a screenshot asked for was not saved
    bool drawFailed = false;    // the window's renderer found it cannot draw
};

}  // namespace

int RunGame(const Options& options, const std::atomic<bool>& stopRequested) {
    auto session = std::make_shared<GameSession>(options, stopRequested);
    if (const int status = session->Start(); status >= 0) return status;
    // Where the loop blocks (the desktop, node) the status comes back through here; in the
    // browser RunGame returns at once and the session lives on in the page's frames.
    auto status = std::make_shared<int>(0);
    RunFrameLoop([session, status]() mutable {
        if (session->Frame()) return true;
        *status = session->Finish();
        session.reset();
        return false;
    });
    return *status;
}

}  // namespace dl::app
