#include "app/run.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/ads_settings.hpp"
#include "app/attempt_recorder.hpp"
#include "app/daily.hpp"
#include "app/daily_panel_host.hpp"
#include "app/daily_store.hpp"
#include "app/dev_aids.hpp"
#include "app/dlrun.hpp"
#include "app/frontend.hpp"
#include "app/leaderboard.hpp"
#include "app/screenshots.hpp"
#include "app/script.hpp"
#include "app/session.hpp"
#include "app/trace_records.hpp"
#include "app/watch_bar.hpp"
#include "core/daily_run.hpp"
#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "core/stored_keys.hpp"
#include "hud/ghost_runner.hpp"
#include "menus/daily_panel.hpp"
#include "menus/main_menu_controller.hpp"
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/excerpt.hpp"
#include "platform/file_bytes.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/services/device_clock.hpp"
#include "platform/services/http_client.hpp"
#include "platform/services/platform_services.hpp"
#include "platform/ui.hpp"
#include "platform/window/frame_loop.hpp"
#include "runner/game_play_gui.hpp"
#include "runner/player_script.hpp"
#include "scenes/data_reader.hpp"
#include "scenes/play_scene.hpp"
#include "scenes/scene_data.hpp"
#include "scenes/splash_scene.hpp"
#include "scenes/ui_builders.hpp"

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

// The same hooks, writing the app's own actions into the attempts' recording first.
ScriptHooks RecordedForAttempts(ScriptHooks hooks, AttemptRecorder& record, Engine& engine) {
    // A script's times are the app's clock, which goes on under a full-screen advert.
    auto now = [&engine] { return engine.time().appTime(); };
    ScriptHooks out = hooks;
    out.start = [start = hooks.start, &record, now]() -> std::optional<std::string> {
        record.Action(now(), "start");
        return start ? start() : std::optional<std::string>("no run controller");
    };
    out.press = [press = hooks.press, &record, now](const std::string& name) {
        record.Action(now(), "press " + name);
        return press ? press(name) : std::optional<std::string>("no buttons");
    };
    out.dev = [dev = hooks.dev, &record, now](const std::string& control) {
        record.Action(now(), "dev " + control);
        return dev ? dev(control)
                   : std::optional<std::string>("no developer aids (run with --dev)");
    };
    out.focus = [focus = hooks.focus, &record, now](bool focused) {
        record.Action(now(), focused ? "focus on" : "focus off");
        if (focus) focus(focused);
    };
    return out;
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

std::string DailyDate(const Options& o);

}  // namespace

std::optional<DailyAttempt> LeaderAttempt(Options& o);

namespace {

// One launch of the game, from start-up to the summary line. Its frames are driven from outside
// (RunFrameLoop): a blocking loop on the desktop and under node, the browser's animation frames
// on the web, where nothing may block.
class GameSession {
  public:
    GameSession(const Options& options, const std::atomic<bool>& stopRequested)
        : o(options), stopRequested(stopRequested) {}
    // A replay of `attempt` on its own, headless and silent, sampling its path into `path`.
    GameSession(const Options& options, const DailyAttempt& attempt, std::vector<GhostSample>& path,
                const std::atomic<bool>& stopRequested)
        : o(options), stopRequested(stopRequested), watched(attempt), sampled(&path) {
        o.headless = true;
        o.tracePath.clear();
        o.recordPath.clear();
        o.saveRunPath.clear();
        o.screenshots.clear();
        o.autoplay = false;
        o.seconds.reset();
        o.fpsReport = false;
        o.dev = false;
        // Played by its recording alone: no press of a session that follows another.
        o.watchFromMenu = o.openDailyPanel = o.startDaily = false;
        o.observe = nullptr;
    }
    ~GameSession() {
        if (host && DailyPanel::source == &host->source()) DailyPanel::source = nullptr;
    }
    [[nodiscard]] int score() const noexcept { return replayScore; }
    // The window of the session before, to draw in (a new one is not opened).
    void HandWindow(std::unique_ptr<WindowFrontend> w) { handed = std::move(w); }
    // After Finish: what comes next, and the window it draws in.
    [[nodiscard]] std::optional<SessionSwitch> TakeNext() { return std::exchange(next, {}); }
    std::unique_ptr<WindowFrontend> TakeWindow() {
        if (!windowFrontend || frontend.get() != windowFrontend) return nullptr;
        frontend.release();
        windowFrontend->SetFocusListener({});
        windowFrontend->SetDevOverlay(nullptr);
        return std::unique_ptr<WindowFrontend>(std::exchange(windowFrontend, nullptr));
    }
    // The app time this session ran for.
    [[nodiscard]] double ranFor() const { return engine ? engine->time().appTime() : 0.0; }
    [[nodiscard]] int coins() const noexcept { return replayCoins; }
    // The path the day's ghost runs, set once the engine is there.
    void RaceGhost(std::vector<GhostSample> path) { ghost = std::move(path); }

    // Everything before the first frame: -1 when frames may run, else the exit status.
    int Start() {
        if (!o.headless) {
            std::string why;
            window = handed ? std::move(handed)
                            : WindowFrontend::Open({o.dev, o.fontPath, o.frameStep}, &why);
            if (!window) {
                // No window can be had: play the scripted demo headless so `make run` still shows
                // a run. Nobody plays it, so unless a store was named it plays on one of its own,
                // removed afterwards: the player's store keeps its consent, gift and best score.
                o.headless = true;
                if (!o.saveGiven) {
                    std::string whyNot;
                    if (!throwaway.Make(&whyNot)) {
                        TellError("dashline: ", why, "; the headless demo needs a ",
                                  "temporary directory: ", whyNot, "\n");
                        return 2;
                    }
                    o.savePath = (throwaway.path() / "prefs.db").string();
                }
                TellError("dashline: ", why, "; playing the headless demo",
                          (o.saveGiven ? "" : " on a temporary store"), "\n");
                if (o.inputPath.empty())
                    o.inputPath = (std::filesystem::path(o.dataDir) / "demo.txt").string();
                if (!o.seconds) o.seconds = 20.0;
            }
        }
        // A run to watch brings the session it was played in: its clock, adverts and seed.
        if ((!o.watchPath.empty() || !o.watchBytes.empty()) && !watched) {
            try {
                dataIdentity = DataIdentity(o.dataDir);
            } catch (const std::exception& e) {
                TellError("dashline: ", e.what(), "\n");
                return 2;
            }
            const DlrunExpect expect{DASHLINE_VERSION, dataIdentity};
            auto read = o.watchBytes.empty() ? ReadDlrun(o.watchPath, expect)
                                             : DecodeDlrun(o.watchBytes, expect);
            if (auto* why = std::get_if<std::string>(&read)) {
                TellError("dashline: ", (o.watchBytes.empty() ? "--watch " : "the shared run: "),
                          *why, "\n");
                // A page has no terminal: the player reads the line on the screen over the game.
                if (!o.inPage) return 2;
                refusedRun = "Not watched: the shared run: " + *why;
                o.watchBytes.clear();
            } else {
                watched = std::get<DailyAttempt>(std::move(read));
            }
        }
        if (watched) {
            if (o.watchFromMenu || !o.headless) watchBar = std::make_unique<WatchBar>();
            o.clock = watched->clock;
            o.ads = watched->ads;
            o.seed = watched->launchSeed;
            o.daily = watched->fromMenuPlay;
            o.dailyDate = watched->date;
            o.inputPath.clear();
        }
        // A recorded session keeps the device's time as a replay can give it back: it starts at
        // the second of launch and goes on with the app's clock, which --clock repeats. Every
        // session keeps its daily attempts' recording, so every windowed one does.
        if (o.clock.empty() && !o.headless)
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
            if (watched) script = ParseScript(watched->recording, "recording");
            if (dataIdentity.empty()) dataIdentity = DataIdentity(o.dataDir);
        } catch (const std::exception& e) {
            TellError("dashline: ", e.what(), "\n");
            return 2;
        }
        // Lines logged before the trace is open are replayed into it.
        log.AddListener([this](LogLevel level, std::string_view text) {
            if (beforeTrace) early.emplace_back(level, std::string(text));
        });
        prefs = OpenSessionPrefs(o.savePath, script, log);
        ReportNegativeBalances(*prefs, log);
        // Attempts at the daily run replay from the session's launch; a watched run is not one.
        if (!watched) {
            attempts = std::make_unique<AttemptRecorder>();
            attempts->Store(WithoutSecrets(prefs->Dump()));
            // A replay that brings its own store leaves the files beside --save alone.
            const bool ownStore = !StoreOf(script);
            // A page keeps no file past its own life: there the results go in the settings store.
            const DlrunExpect expect{DASHLINE_VERSION, dataIdentity};
            if (ownStore && o.inPage) {
                dailyStore = DailyStore::InPrefs(*prefs, expect, &dailyProblems);
            } else {
                dailyStore = DailyStore::Load(
                    ownStore ? (std::filesystem::path(o.savePath).parent_path() / "daily-runs.dat")
                                   .string()
                             : std::string(),
                    expect, &dailyProblems);
            }
            // The daily panel's runs, board and address; the leaderboard only once an address is
            // given or set: otherwise nothing is sent.
            if (ownStore) MakeDailyHost();
            // The day's best, raced as the ghost, unless another run was asked for.
            if (ghost.empty() && o.ghostPath.empty() && o.ghostBytes.empty())
                if (const DailyAttempt* best = dailyStore.Best(DailyDate(o)))
                    ghost = ReplayAttempt(o, *best).path;
        }
        if (!o.recordPath.empty()) {
            std::string why;
            record = OpenRecording(o, *prefs, &why);
            if (!record) {
                TellError("dashline: --record ", why, "\n");
                return 2;
            }
        }

        engine = std::make_unique<Engine>(log, *prefs, o.seed);
        if (host) DailyPanel::source = &host->source();
        engine->SetHost({.canQuit = !o.inPage, .touchScreen = o.touchScreen});
        today = o.daily && !o.dailyDate.empty() ? o.dailyDate : TodayUtc(o.clock);
        DailyRun::Configure(dataIdentity, watched ? watched->date : today);
        if (o.daily) DailyRun::PlayDateFromMenu(o.dailyDate.empty() ? today : o.dailyDate);
        if (!ghost.empty()) GhostRunner::SetPath(std::move(ghost));
        // The best score is written every frame of a record run; the store commits it a few times
        // a second of play (and at every state change, focus loss, scene load and quit) instead.
        prefs->SetClock([e = engine.get()] { return e->time().realtimeSinceStartup(); });
        prefs->CoalesceWrites(keys::BestScore.name);
        for (const StoredKeyInfo& key : StoredKeyRegistry())
            if (key.balance) prefs->MergeAsCount(key.name);
        Trace& trace = engine->trace();
        if (!o.tracePath.empty() && !trace.Open(o.tracePath)) {
            TellError("dashline: --trace ", o.tracePath, ": cannot be written (", trace.failure(),
                      ")\n");
            return 2;
        }
        recorder = std::make_unique<TraceRecorder>(*engine, log, *prefs);
        for (auto& [level, text] : early) recorder->LogLine(level, text);
        early.clear();
        for (const std::string& line : dailyProblems) log.Error(line);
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
        if (!refusedRun.empty()) platformServices->screenNotice().Show(refusedRun);

        if (window) {
            window->Attach(log);
            windowFrontend = window.get();
            frontend = std::move(window);
        } else {
            frontend = std::make_unique<HeadlessFrontend>(o.frameStep.value_or(1.0 / 60.0));
            if (!o.screenshots.empty())
                TellError("dashline: --screenshot-at: no picture can be made with --headless\n");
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
        if (attempts) hooks = RecordedForAttempts(std::move(hooks), *attempts, *engine);
        player = std::make_unique<ScriptPlayer>(std::move(script), hooks);
#if DASHLINE_AUTOPLAY
        if (o.autoplay) autoplay = MakeAutoplay(o, *player, *engine);
#endif

        // Screenshots go next to the settings store.
        dataDir = std::filesystem::path(o.savePath).parent_path();
        nextShot = o.headless ? o.screenshots.size() : 0;
        return -1;
    }

    // One frame; false once the game is over and Finish is due.
    bool Frame() {
        if (engine->quitRequested() || stopRequested || frontend->Closed() || next) return false;
        if (const std::string why = frontend->Failure(); !why.empty()) {
            TellError("dashline: the window cannot draw: ", why, "\n");
            drawFailed = true;
            return false;
        }
        // A watched run in a window may go faster than it was played: several game frames to a
        // picture.
        const int frames = watched && !o.headless ? WatchFrames() : 1;
        for (int i = 0; i < frames; ++i) {
            if (i > 0 && engine->quitRequested()) break;
            if (!GameFrame()) return false;
        }
        // A picture asked for with F12 shows the game, not the notice of the one before (other
        // notices stay: they are news the player has not read yet).
        const bool screenshotKey = !o.headless && engine->input().GetKeyDown(Key::F12);
        if (screenshotKey && platformServices->screenNotice().shown().starts_with("Screenshot "))
            platformServices->screenNotice().Hide();
        TakeDrops();
        if (watchBar) ShowWatchBar();
        frontend->Present(*engine);
        if (!traceFailure && !engine->trace().failure().empty()) {
            traceFailure = true;
            TellError("dashline: --trace ", o.tracePath, ": could not be written (",
                      engine->trace().failure(), "); the game goes on without it\n");
        }
        if (dev) dev->AfterPresent(*frontend);

        while (nextShot < o.screenshots.size() &&
               engine->time().appTime() >= o.screenshots[nextShot].at) {
            std::string why;
            if (!SaveScreenshot(*frontend, o.screenshots[nextShot].path, &why)) {
                TellError("dashline: --screenshot-at: ", why, "\n");
                writeFailed = true;
            }
            ++nextShot;
        }
        if (screenshotKey) {
            std::string why;
            // Said on screen too: the player pressed a key and looks at the game, not a terminal.
            if (auto path = SaveNumberedScreenshot(*frontend, *prefs, dataDir, &why)) {
                TellError("dashline: saved ", path->string(), "\n");
                const char* home = std::getenv("HOME");
                platformServices->screenNotice().Show(
                    ScreenshotNotice(std::filesystem::absolute(*path), home ? home : ""));
            } else {
                TellError("dashline: screenshot not saved: ", why, "\n");
#ifndef __EMSCRIPTEN__
                // The page takes none (F12 is the browser's own key there): nothing to tell.
                platformServices->screenNotice().Show("Screenshot not saved");
#endif
            }
        }
        frontend->Flip();
        return true;
    }

    // Watching in a window: the right arrow doubles the speed (up to 4x), the left halves it,
    // Enter skips to two seconds before the attempt's end; the run takes no input from the window.
    int WatchFrames() {
        watchKeys.BeginFrame();
        frontend->Poll(watchKeys);
        if (watchKeys.GetKeyDown(Key::Right)) watchSpeed = std::min(4, watchSpeed * 2);
        if (watchKeys.GetKeyDown(Key::Left)) watchSpeed = std::max(1, watchSpeed / 2);
        if (watchKeys.GetKeyDown(Key::Enter)) skipping = true;
        if (watchBar && watchKeys.GetMouseButtonDown(0)) {
            switch (watchBar->At(watchKeys.mousePosition())) {
                case WatchBar::Press::Normal:
                    watchSpeed = 1;
                    break;
                case WatchBar::Press::Twice:
                    watchSpeed = 2;
                    break;
                case WatchBar::Press::FourTimes:
                    watchSpeed = 4;
                    break;
                case WatchBar::Press::Skip:
                    skipping = true;
                    break;
                case WatchBar::Press::Back:
                    engine->Quit();
                    break;
                case WatchBar::Press::None:
                    break;
            }
        }
        if (watchBar && watchKeys.GetKeyDown(Key::Escape)) engine->Quit();
        if (skipping && engine->time().appTime() < watched->endedAt - 2.0) return 120;
        skipping = false;
        return watchSpeed;
    }

    // One frame of the game, up to its trace record; false once --seconds is over.
    bool GameFrame() {
        // A script's step lines (a recording's) set a headless frame's step.
        const double begins = engine->time().appTime();
        if (auto s = player->NextStep(begins); s && (o.headless || watched)) scriptedStep = s;
        double step = scriptedStep ? *scriptedStep : frontend->NextStep();
        // A recording (and every session keeps its daily attempts' one) replays only steps a
        // script takes: a window's stall counts as a second, and frames closer together than a
        // script's shortest step as that step.
        if (record || attempts) step = std::clamp(step, kMinScriptStep, kMaxScriptStep);
        if (o.seconds && begins + step > *o.seconds + 1e-9) return false;
        if (record) record->Step(begins, step);
        if (attempts) attempts->Step(begins, step);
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
        // A watched run is played by its recording alone.
        if (!watched) frontend->Poll(engine->input());
        player->Feed(*engine);
        if (o.openDailyPanel || o.startDaily) PressMenuForSession();
#if DASHLINE_AUTOPLAY
        if (autoplay) autoplay->Frame(*engine);
#endif
        if (record) record->Input(engine->time().appTime(), engine->input());
        if (attempts) attempts->Input(engine->time().appTime(), engine->input());
        if (dev) dev->BeforeFrame(suspended, step);
        if (suspended) {
            platformServices->SuspendedFrame();
        } else {
            engine->RunFrame();
            if (engine->time().frameCount() % o.traceEvery == 0) recorder->Frame();
        }
        if (attempts) FollowAttempt(false);
        if (host) DailyFrame();
        if (sampled) SamplePath(*sampled);
        if (o.observe) o.observe(*engine, testDrops);
        return true;
    }

    // After the last frame: the summary line; the exit status.
    int Finish() {
        if (attempts) FollowAttempt(true);
        // A watch started in the game goes back to the menu it was started from; so does a
        // page's (its #run=), which has no command line to end with.
        if (watched && (o.watchFromMenu || o.inPage) && !next && !stopRequested &&
            !frontend->Closed())
            next = SessionSwitch{SessionSwitch::Kind::Menu, {}};
        prefs->Flush();
        if (record && !record->Finish(engine->time().appTime())) {
            TellError("dashline: --record ", o.recordPath, ": could not be written (",
                      record->failure(), ")\n");
            writeFailed = true;
        }
        if (nextShot < o.screenshots.size()) {
            TellError("dashline: --screenshot-at: the run ended before ",
                      o.screenshots[nextShot].at, " s\n");
            writeFailed = true;
        }

        if (sampled) {
            const GameManager* gm = GameManager::instance;
            replayScore = gm ? gm->links().CurrentScore() : 0;
            replayCoins = GamePlayGUI::instance ? GamePlayGUI::instance->coinsCollected : 0;
            return 0;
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
#if DASHLINE_AUTOPLAY
        if (autoplay) std::printf("dashline: %s\n", autoplay->Summary().c_str());
#endif
        if (!o.saveRunPath.empty()) {
            std::string why;
            if (!sessionBest) {
                TellError("dashline: --save-run ", o.saveRunPath,
                          ": no daily attempt was played to save\n");
                writeFailed = true;
            } else if (!WriteDlrun(o.saveRunPath, *sessionBest, &why)) {
                TellError("dashline: --save-run ", why, "\n");
                writeFailed = true;
            }
        }
        bool watchFailed = false;
        if (watched) {
            const int score = gm ? gm->links().CurrentScore() : 0;
            watchFailed = score != watched->score;
            std::printf("dashline: watched the daily run of %s by %s: score %d, %s %lld\n",
                        watched->date.c_str(), Excerpt(watched->playerName).c_str(), score,
                        watchFailed ? "but it claimed" : "as it claimed",
                        static_cast<long long>(watched->score));
        }
        std::fflush(stdout);
        if (watchFailed) return 1;
        // A file asked for that was not written, or a window that could not draw, fails the run,
        // after the game has had its end.
        return traceFailure || writeFailed || drawFailed ? 1 : 0;
    }

  private:
    using Clock = std::chrono::steady_clock;

    // What the runner's model was told this frame. A silent replay draws nothing, so it takes
    // the triggers itself; a live session leaves them to its renderer and notes each one set.
    std::uint8_t PoseOf(const PlayerScript& runner) {
        Animator* a = runner.ModelAnimator();
        if (!a) return 0;
        std::uint8_t pose = 0;
        static constexpr std::pair<const char*, GhostPose> kTriggers[] = {
            {"Jump", kGhostJump}, {"Roll", kGhostRoll}, {"Die", kGhostDie}};
        for (std::size_t i = 0; i < std::size(kTriggers); ++i) {
            const auto& [name, bit] = kTriggers[i];
            const bool set = sampled ? a->ConsumeTrigger(name) : a->IsTriggerSet(name);
            if (set && (sampled || !triggerSeen[i])) pose |= bit;
            triggerSeen[i] = set;
        }
        if (a->GetBool("JetPack")) pose |= kGhostJetpack;
        if (a->GetBool("HoverBoat")) pose |= kGhostHoverboard;
        return pose;
    }

    // The runner's place, from the frame its run first plays: what a ghost is drawn from.
    void SamplePath(std::vector<GhostSample>& path) {
        const PlayerScript* runner = PlayerScript::instance;
        if (!runner) return;
        const double now = engine->time().time();
        if (!pathStarted) {
            if (Game::gameState != GameState::Playing) return;
            pathStarted = true;
            pathStart = now;
        }
        const glm::vec3 p = runner->transform().position();
        path.push_back({now - pathStart, engine->worldOrigin().z + p.z, p.x, p.y,
                        Game::gameState == GameState::GameOver, PoseOf(*runner)});
    }

    // After each frame (and once at the end): a daily attempt begins when the day's run starts
    // playing and goes on through its revives; it ends when the game is back in the menu (or the
    // session ends), as it stood at its last game over. The session's best is kept for
    // --save-run, and the day's best in the daily results.
    void FollowAttempt(bool sessionEnds) {
        const GameState state = Game::gameState;
        const GameState before = std::exchange(lastState, state);
        const double now = engine->time().appTime();
        if (!inAttempt) {
            if (sessionEnds || !DailyRun::active() || state != GameState::Playing) return;
            inAttempt = true;
            attemptStart = now;
            attemptDate = DailyRun::date();
            livePath.clear();
            pathStarted = false;
            atGameOver.reset();
        }
        const bool playing = state == GameState::Playing || state == GameState::Pause;
        if (state == GameState::GameOver && before != GameState::GameOver)
            atGameOver = AttemptNow(now);
        if (playing && !sessionEnds) {
            SamplePath(livePath);
            return;
        }
        if (!sessionEnds && state == GameState::GameOver) {
            SamplePath(livePath);
            return;
        }
        inAttempt = false;
        DailyAttempt a = playing || !atGameOver ? AttemptNow(now) : std::move(*atGameOver);
        atGameOver.reset();
        // Test aids make a run nobody else could play.
        const bool fair = !o.invulnerable && !o.booster && !o.dev;
        bool best = false;
        if (fair) {
            std::string why;
            best = dailyStore.Offer(a, today, &why);
            if (!why.empty()) log.Error("the daily results were not saved: " + why);
            if (LeaderboardClient* lb = host ? host->leaderboard() : nullptr)
                lb->Submit(EncodeDlrun(a));
        }
        // The day's new best is the ghost of its next attempts in this session.
        if (best && a.date == DailyRun::date()) GhostRunner::SetPath(livePath);
        engine->trace().Event(
            "daily", {{"date", a.date}, {"score", static_cast<int>(a.score)}, {"best", best}});
        if (!sessionBest || a.score > sessionBest->score) sessionBest = std::move(a);
    }

    // The daily panel's source: the daily results, the leaderboard (made once an address is
    // known), exports beside the store, and the sessions its buttons ask for.
    void MakeDailyHost() {
        const std::filesystem::path dir = std::filesystem::path(o.savePath).parent_path();
        DailyPanelHost::Setup setup;
        setup.prefs = prefs.get();
        setup.store = &dailyStore;
        setup.expect = {DASHLINE_VERSION, dataIdentity};
        setup.today = o.daily && !o.dailyDate.empty() ? o.dailyDate : TodayUtc(o.clock);
        setup.exportDir = dir.string();
        setup.inPage = o.inPage;
        setup.serverOption = o.server;
        setup.makeClient = [this, queue = (dir / "runs-to-send.dat").string()](
                               const std::string& address) {
            if (!http)
                http = o.http ? o.http
                              : std::shared_ptr<services::HttpClient>(services::OpenHttpClient());
            return std::make_unique<LeaderboardClient>(
                *http, *prefs, address, queue, [this](std::string_view line) { log.Notice(line); },
                o.inPage);
        };
        setup.leave = [this](SessionSwitch s) { next = std::move(s); };
        setup.tell = [this](const std::string& line) {
            log.Notice(line);
            if (platformServices) platformServices->screenNotice().Show(line);
        };
        host = std::make_unique<DailyPanelHost>(std::move(setup));
    }

    // Once a frame with a daily panel's source: the leaderboard's requests and answers, and a
    // download come in for a race.
    void DailyFrame() {
        host->Frame();
        LeaderboardClient* lb = host->leaderboard();
        if (!lb) return;
        if (const MainMenuController* menu = MainMenuController::instance; menu && menu->Name)
            lb->SetPlayerName(menu->Name->text());
        if (MainMenuController::instance && MainMenuController::instance != boardAskedBy) {
            // Asked for again each time the menu is built.
            boardAskedBy = MainMenuController::instance;
            lb->RefreshBoard(today);
        }
        lb->Frame(engine->time().realtimeSinceStartup());
    }

    // A session that follows a watch or asks for a race opens the menu's daily panel (and, for
    // a race, starts the day's run) as the player would, once the menu is there; the presses go
    // into the attempt's recording like the player's.
    void PressMenuForSession() {
        if (!MainMenuController::instance || Game::gameState != GameState::Start) return;
        const auto ready = [this](const char* name) {
            const Button* b = FindButton(*engine, name);
            return b && b->isActiveAndEnabled() && b->interactable;
        };
        if (!ready(scenes::kDailyRunButton)) return;
        if (hooks.press(scenes::kDailyRunButton)) return;
        o.openDailyPanel = false;
        if (o.startDaily && ready("DailyPlayButton") && !hooks.press("DailyPlayButton"))
            o.startDaily = false;
    }

    // Files dropped on the window (or handed in by the page's file picker): each is watched, or
    // refused with its line on the screen.
    void TakeDrops() {
        std::vector<std::string> drops = frontend->TakeDroppedFiles();
        drops.insert(drops.end(), testDrops.begin(), testDrops.end());
        testDrops.clear();
        for (const std::string& path : drops) {
            if (next) break;
            if (host) {
                host->Import(path);
                continue;
            }
            auto run = ImportRun(path, {DASHLINE_VERSION, dataIdentity});
            if (auto* why = std::get_if<std::string>(&run)) {
                log.Notice("Not watched: " + *why);
                platformServices->screenNotice().Show("Not watched: " + *why);
            } else {
                next = SessionSwitch{SessionSwitch::Kind::Watch,
                                     EncodeDlrun(std::get<DailyAttempt>(run))};
            }
        }
    }

    // The bar of a watch started in the game, drawn over the scene of the moment (a scene load
    // takes it away; it is made again).
    void ShowWatchBar() {
        if (!watchBar->Shown()) watchBar->Make(*engine);
        watchBar->Update(watchSpeed, skipping);
    }

    // The attempt as it stands at app time `now`, its recording cut there.
    DailyAttempt AttemptNow(double now) const {
        const GameManager* gm = GameManager::instance;
        DailyAttempt a;
        a.gameVersion = DASHLINE_VERSION;
        a.dataIdentity = dataIdentity;
        a.date = attemptDate;
        const MainMenuController* menu = MainMenuController::instance;
        a.playerName = menu && menu->Name ? menu->Name->text() : "Player";
        a.ads = o.ads;
        a.clock = o.clock;
        a.seed = DailySeed(a.date, dataIdentity);
        a.launchSeed = o.seed;
        a.fromMenuPlay = !DailyRun::menuPlayDate().empty();
        a.score = gm ? gm->links().CurrentScore() : 0;
        a.startedAt = attemptStart;
        a.endedAt = now;
        a.recording = attempts->Cut(now);
        return a;
    }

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
    std::unique_ptr<AttemptRecorder> attempts;
    std::string dataIdentity;
    std::string today;
    std::optional<DailyAttempt> watched;
    std::optional<DailyAttempt> sessionBest;
    std::vector<GhostSample>* sampled = nullptr;
    int replayScore = 0;  // a silent replay's score and coins at its end
    int replayCoins = 0;
    std::vector<GhostSample> ghost;
    std::vector<GhostSample> livePath;
    bool pathStarted = false;
    std::array<bool, 3> triggerSeen{};  // the runner's model's triggers set at the last sample
    double pathStart = 0.0;
    DailyStore dailyStore;
    std::vector<std::string> dailyProblems;
    std::shared_ptr<services::HttpClient> http;
    std::unique_ptr<DailyPanelHost> host;
    const MainMenuController* boardAskedBy = nullptr;  // the menu the board was last asked for
    std::unique_ptr<WindowFrontend> handed;
    WindowFrontend* windowFrontend = nullptr;  // the frontend, while it is the window
    std::optional<SessionSwitch> next;
    std::vector<std::string> testDrops;
    std::unique_ptr<WatchBar> watchBar;
    std::string refusedRun;  // a page's shared run that cannot be watched: said on the screen
    Input watchKeys;         // the window's keys while watching
    int watchSpeed = 1;
    bool skipping = false;
    bool inAttempt = false;
    GameState lastState = GameState::None;
    std::optional<DailyAttempt> atGameOver;  // the attempt as its last game over left it
    double attemptStart = 0.0;
    std::string attemptDate;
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
    bool writeFailed = false;   // a screenshot or the recording asked for was not saved
    bool drawFailed = false;    // the window's renderer found it cannot draw
};

// The date a session's daily runs play: --daily's, else the day of its device clock.
std::string DailyDate(const Options& o) {
    if (o.daily && !o.dailyDate.empty()) return o.dailyDate;
    return TodayUtc(o.clock.empty() && o.headless ? kHeadlessClockStart : o.clock);
}

// The attempt the session's ghost replays: --ghost's file (or the run a race asked for).
// Nullopt and no error when there is none (the session then races the day's best of the daily
// results); an error line for a --ghost file refused.
std::optional<DailyAttempt> GhostAttempt(Options& o, std::string* error) {
    if (!o.watchPath.empty() || !o.watchBytes.empty()) return std::nullopt;
    if (o.ghostPath.empty() && o.ghostBytes.empty()) return std::nullopt;
    std::string identity;
    try {
        identity = DataIdentity(o.dataDir);
    } catch (const std::exception&) {
        return std::nullopt;  // the session itself says what is wrong with the data
    }
    auto read = o.ghostBytes.empty() ? ReadDlrun(o.ghostPath, {DASHLINE_VERSION, identity})
                                     : DecodeDlrun(o.ghostBytes, {DASHLINE_VERSION, identity});
    if (auto* why = std::get_if<std::string>(&read)) {
        *error = (o.ghostBytes.empty() ? "--ghost " : "the run to race: ") + *why;
        return std::nullopt;
    }
    DailyAttempt a = std::get<DailyAttempt>(std::move(read));
    // Racing a run is playing its day.
    if (!o.daily) {
        o.daily = true;
        o.dailyDate = a.date;
    }
    return a;
}

// The options of the session that follows one which asked for `next`: the same game, without
// what belonged to the first launch alone (its script, bot, files to write, run to watch).
Options FollowingOptions(const Options& first, const SessionSwitch& next, double timeLeft) {
    Options o = first;
    o.inputPath.clear();
    o.tracePath.clear();
    o.recordPath.clear();
    o.saveRunPath.clear();
    o.screenshots.clear();
    o.autoplay = false;
    o.raceLeader = false;
    o.ghostPath.clear();
    o.ghostBytes.clear();
    o.watchPath.clear();
    o.watchBytes.clear();
    o.watchFromMenu = o.openDailyPanel = o.startDaily = false;
    if (o.seconds) o.seconds = timeLeft;
    switch (next.kind) {
        case SessionSwitch::Kind::Watch:
            o.watchBytes = next.dlrun;
            o.watchFromMenu = true;
            break;
        case SessionSwitch::Kind::Race:
            o.ghostBytes = next.dlrun;
            o.startDaily = true;
            break;
        case SessionSwitch::Kind::Menu:
            o.openDailyPanel = true;
            break;
    }
    return o;
}

// Starts a session: its ghost re-simulated first (before the session's own engine exists: one
// engine at a time), then its start-up. Null with the exit status when it cannot start.
std::shared_ptr<GameSession> StartSession(Options o, const std::atomic<bool>& stopRequested,
                                          std::unique_ptr<WindowFrontend> window, int* status) {
    std::string ghostError;
    std::optional<DailyAttempt> ghostRun = GhostAttempt(o, &ghostError);
    if (!ghostError.empty()) {
        TellError("dashline: ", ghostError, "\n");
        *status = 2;
        return nullptr;
    }
    // The leader takes the place of the day's own best, not of a --ghost file.
    if (o.raceLeader && o.ghostPath.empty())
        if (auto leader = LeaderAttempt(o)) ghostRun = std::move(leader);
    std::vector<GhostSample> path;
    if (ghostRun) path = ReplayAttempt(o, *ghostRun).path;
    auto session = std::make_shared<GameSession>(o, stopRequested);
    session->RaceGhost(std::move(path));
    if (window) session->HandWindow(std::move(window));
    if (const int s = session->Start(); s >= 0) {
        *status = s;
        return nullptr;
    }
    return session;
}

}  // namespace

// The day's leading run on the server, if it comes within a few seconds of launch: raced as the
// ghost. Without it the daily run is played alone.
std::optional<DailyAttempt> LeaderAttempt(Options& o) {
    o.daily = true;
    if (!o.server) {
        TellError("dashline: --race-leader: no --server to ask\n");
        return std::nullopt;
    }
    std::shared_ptr<services::HttpClient> http =
        o.http ? o.http : std::shared_ptr<services::HttpClient>(services::OpenHttpClient());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::string why;
    const std::string bytes = FetchLeaderRun(
        *http, *o.server, DailyDate(o),
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return std::chrono::steady_clock::now() < deadline;
        },
        &why);
    if (bytes.empty()) {
        TellError("dashline: --race-leader: ", why, "; the daily run has no ghost\n");
        return std::nullopt;
    }
    std::string identity;
    try {
        identity = DataIdentity(o.dataDir);
    } catch (const std::exception&) {
        return std::nullopt;  // the session says what is wrong with its data
    }
    auto read = DecodeDlrun(bytes, {DASHLINE_VERSION, identity});
    if (auto* bad = std::get_if<std::string>(&read)) {
        TellError("dashline: --race-leader: the leading run: ", *bad,
                  "; the daily run has no ghost\n");
        return std::nullopt;
    }
    DailyAttempt a = std::get<DailyAttempt>(std::move(read));
    if (a.date != DailyDate(o)) return std::nullopt;
    return a;
}

ReplayResult ReplayAttempt(const Options& options, const DailyAttempt& attempt) {
    ReplayResult r;
    const std::atomic<bool> never{false};
    GameSession sim(options, attempt, r.path, never);
    if (sim.Start() >= 0) return r;
    while (sim.Frame()) {
    }
    (void)sim.Finish();
    r.played = true;
    r.score = sim.score();
    r.coins = sim.coins();
    return r;
}

int RunGame(const Options& options, const std::atomic<bool>& stopRequested) {
    auto status = std::make_shared<int>(0);
    std::shared_ptr<GameSession> session =
        StartSession(options, stopRequested, nullptr, status.get());
    if (!session) return *status;
    // Where the loop blocks (the desktop, node) the status comes back through here; in the
    // browser RunGame returns at once and the session lives on in the page's frames. A session
    // may end by asking for another (a watch, a race, back to the menu): that one starts in the
    // same window and the loop goes on; the last session's status is the app's.
    auto timeLeft = std::make_shared<double>(options.seconds.value_or(0.0));
    RunFrameLoop([session, status, timeLeft, base = options, &stopRequested]() mutable {
        if (session->Frame()) return true;
        *status = session->Finish();
        *timeLeft -= session->ranFor();
        std::optional<SessionSwitch> next = session->TakeNext();
        if (!next || (base.seconds && *timeLeft <= 0.0)) {
            session.reset();
            return false;
        }
        std::unique_ptr<WindowFrontend> window = session->TakeWindow();
        session.reset();
        session = StartSession(FollowingOptions(base, *next, *timeLeft), stopRequested,
                               std::move(window), status.get());
        return session != nullptr;
    });
    return *status;
}

}  // namespace dl::app
